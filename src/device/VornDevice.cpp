#include "VornDevice.h"

#include "AcharPortasSeriais.h"
#include "VornErros.h"
#include "VornHook.h"
#include "VornImpressora.h"
#include "VornNomeTcp.h"
#include "VornParamsString.h"
#include "VornPortas.h"
#include "VornSaidaArquivo.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <limits>

TVornDevice::TVornDevice(QObject* AOwner)
    : QObject(AOwner), Serial(std::make_unique<TBlockSerial>()), Socket(std::make_unique<TTCPBlockSocket>()) {
    Serial->SetRaiseExcept(true);
    Socket->SetRaiseExcept(true);
    SetDefaultValues();
}

TVornDevice::~TVornDevice() = default;

void TVornDevice::SetDefaultValues() {
    fsHardFlow = false;
    fsSoftFlow = false;
    fsHandShake = hsNenhum;
    fsParity = QLatin1Char('N');
    fsData = 8;
    fsBaud = 9600;
    fsStop = 0;
    PosImp = QPoint(0, 0);
}

void TVornDevice::Assign(const QObject* Source) {
    const auto* origem = qobject_cast<const TVornDevice*>(Source);
    if (!origem)
        throw EVornErro(QStringLiteral("Cannot assign a %1 to a %2")
                            .arg(QLatin1String(Source ? Source->metaObject()->className() : "nil"),
                                 QLatin1String(metaObject()->className())));
    SetBaud(origem->Baud());
    SetData(origem->Data());
    SetParity(origem->Parity());
    SetStop(origem->Stop());
    SetMaxBandwidth(origem->MaxBandwidth());
    fsSendBytesCount = origem->SendBytesCount();
    fsSendBytesInterval = origem->SendBytesInterval();
    SetHandShake(origem->HandShake());
    SetSoftFlow(origem->SoftFlow());
    SetHardFlow(origem->HardFlow());
    fProcessMessages = origem->ProcessMessages();
    SetOnStatus(origem->OnStatus());
    HookEnviaString = origem->HookEnviaString;
    HookLeString = origem->HookLeString;
}

// ---- line settings ----------------------------------------------------------------

void TVornDevice::SetBaud(int valor) {
    if (valor == fsBaud) return;
    VerificarFaixa(FaixaBaud, valor);
    fsBaud = valor;
    AplicarConfiguracao();
}

void TVornDevice::SetData(int valor) {
    if (valor == fsData) return;
    VerificarFaixa(FaixaData, valor);
    fsData = valor;
    AplicarConfiguracao();
}

void TVornDevice::SetSendBytesInterval(int valor) {
    VerificarFaixa(FaixaSendBytesInterval, valor);
    fsSendBytesInterval = valor;
}

TVornSerialParity TVornDevice::Parity() const {
    switch (fsParity.unicode()) {
    case u'O':
        return pOdd;
    case u'E':
        return pEven;
    case u'M':
        return pMark;
    case u'S':
        return pSpace;
    default:
        return pNone;
    }
}

void TVornDevice::SetParity(TVornSerialParity valor) {
    if (valor == Parity()) return;
    switch (valor) {
    case pOdd:
        fsParity = QLatin1Char('O');
        break;
    case pEven:
        fsParity = QLatin1Char('E');
        break;
    case pMark:
        fsParity = QLatin1Char('M');
        break;
    case pSpace:
        fsParity = QLatin1Char('S');
        break;
    default:
        fsParity = QLatin1Char('N');
        break;
    }
    AplicarConfiguracao();
}

TVornSerialStop TVornDevice::Stop() const {
    return fsStop == 1 ? s1eMeio : fsStop == 2 ? s2 : s1;
}

void TVornDevice::SetStop(int valor) {
    if (valor == int(Stop())) return;
    fsStop = valor == s1eMeio ? 1 : valor == s2 ? 2 : 0;
    AplicarConfiguracao();
}

void TVornDevice::SetHandShake(TVornHandShake valor) {
    fsHardFlow = valor == hsRTS_CTS;
    fsSoftFlow = valor == hsXON_XOFF;
    fsHandShake = valor;
    AplicarConfiguracao();
}

void TVornDevice::SetHardFlow(bool valor) {
    if (valor)
        SetHandShake(hsRTS_CTS);
    else if (fsHandShake == hsRTS_CTS)
        SetHandShake(hsNenhum);
}

void TVornDevice::SetSoftFlow(bool valor) {
    if (valor)
        SetHandShake(hsXON_XOFF);
    else if (fsHandShake == hsXON_XOFF)
        SetHandShake(hsNenhum);
}

int TVornDevice::MaxBandwidth() const {
    const TBlockReader* camada = Leitor();
    return (camada ? camada : Serial.get())->MaxSendBandwidth();
}

void TVornDevice::SetMaxBandwidth(int valor) {
    TBlockReader* camada = Leitor();
    (camada ? camada : Serial.get())->SetMaxBandwidth(valor);
}

void TVornDevice::AplicarConfiguracao() {
    if (!Serial->InstanceActive()) return;
    Serial->Config(fsBaud, fsData, fsParity.toLatin1(), fsStop, fsSoftFlow, fsHardFlow);
    // DTR/DSR adds no flow control: it keeps DTR raised and EmLinha waits for DSR.
    if (fsHandShake == hsRTS_CTS)
        Serial->SetRTS(true);
    else if (fsHandShake == hsDTR_DSR)
        Serial->SetDTR(true);
}

// ---- port --------------------------------------------------------------------------

void TVornDevice::SetPorta(const QString& valor) {
    if (valor == fsPorta) return;
    if (fsAtivo) throw EVornErro(QStringLiteral("Não é possível mudar a Porta com o Dispositivo Ativo"));
    fsPorta = NomeDaPorta(valor);
    fsDeviceType = DeduzirTipoPorta(fsPorta);
}

TVornDeviceType TVornDevice::DeduzirTipoPorta(const QString& APorta) const {
    return TipoDaPorta(APorta);
}

void TVornDevice::SetDeviceType(TVornDeviceType valor) {
    if (valor == fsDeviceType) return;
    const TVornDeviceType doNome = DeduzirTipoPorta(fsPorta);
    const bool soPeloNome = valor == dtTCP || valor == dtRawPrinter || valor == dtHook;
    const auto arquivoOuSerial = [](TVornDeviceType t) { return t == dtFile || t == dtSerial; };
    if ((soPeloNome && valor != doNome) || (arquivoOuSerial(valor) && arquivoOuSerial(doNome)))
        throw EVornErro(QStringLiteral("Tipo de dispositivo informado não condiz com o valor da Porta"));
    fsDeviceType = valor;
}

void TVornDevice::SetInterrupcao(int fd) {
    Serial->SetInterrupcao(fd);
    Socket->SetInterrupcao(fd);
}

void TVornDevice::SetParamsString(const QString& valor) {
    SetDefaultValues();
    const TParamsString p = LerParamsString(valor);
    SetBaud(p.Baud.value_or(fsBaud));
    if (p.Parity) fsParity = *p.Parity; // the letter only: reaches the port at the next applied change
    SetData(p.Data.value_or(fsData));
    if (p.Stop) SetStop(*p.Stop);
    SetHardFlow(p.HardFlow);
    SetSoftFlow(p.SoftFlow);
    if (p.HandShake) SetHandShake(*p.HandShake);
    SetMaxBandwidth(p.MaxBandwidth.value_or(MaxBandwidth()));
    fsSendBytesCount = p.SendBytesCount.value_or(fsSendBytesCount);
    SetSendBytesInterval(p.SendBytesInterval.value_or(fsSendBytesInterval));
}

void TVornDevice::AcharPortasSeriais(QStringList& AStringList, int UltimaPorta) {
    ::AcharPortasSeriais(AStringList, UltimaPorta);
}

void TVornDevice::SetTimeOut(int valor) {
    if (valor == fsTimeOut) return;
    if (fsDeviceType == dtTCP) {
        // 0 leaves the connection time-out to the system.
        fsTimeOut = valor;
        Socket->SetConnectionTimeout(TimeOutMs());
        return;
    }
    fsTimeOut = std::max(valor, 1);
    if (fsDeviceType == dtSerial) Serial->SetDeadlockTimeout(TimeOutMs());
}

int TVornDevice::TimeOutMs() const {
    return int(std::min<qint64>(qint64(fsTimeOut) * 1000, std::numeric_limits<int>::max()));
}

TBlockReader* TVornDevice::Leitor() const {
    return fsDeviceType == dtSerial ? static_cast<TBlockReader*>(Serial.get())
           : fsDeviceType == dtTCP  ? Socket.get()
                                    : nullptr;
}

// ---- activation --------------------------------------------------------------------

void TVornDevice::Ativar() {
    if (fsAtivo) return;
    if (fsPorta.isEmpty()) throw EVornErro(QStringLiteral("Porta não definida"));
    switch (fsDeviceType) {
    case dtSerial:
        AtivarSerial();
        break;
    case dtTCP:
        AtivarTCP();
        break;
    case dtRawPrinter:
        VerificarImpressora(fsPorta);
        break;
    case dtFile:
    case dtParallel:
        IniciarSaida(fsPorta, fsDeviceType == dtParallel);
        break;
    case dtHook:
        break;
    }
    fsAtivo = true;
}

void TVornDevice::AtivarSerial() {
    try {
        Serial->CloseSocket();
        Serial->SetDeadlockTimeout(TimeOutMs());
        Serial->Connect(fsPorta);
        AplicarConfiguracao();
        Serial->Purge();
    } catch (const ESynaSerError&) {
        // A half-opened port must not stay held; the caller sees the original error.
        Serial->SetRaiseExcept(false);
        Serial->CloseSocket();
        Serial->SetRaiseExcept(true);
        throw;
    }
}

void TVornDevice::AtivarTCP() {
    const TVornNomeTcp nome = LerNomeTcp(fsPorta);
    if (nome.IPv6SemColchetes) throw EVornErro(RecusaIPv6SemColchetes(fsPorta));
    fTCPPort = nome.Porta();
    fTCPIP = nome.Host;
    // The resolver reads any number as a port and keeps its low 16 bits (99999 would
    // connect to 34463); a service name goes to it as it is.
    static const QRegularExpression numero(QStringLiteral("^\\s*[-+0-9]"));
    static const QRegularExpression valido(QStringLiteral("^[0-9]{1,5}$"));
    if (numero.match(fTCPPort).hasMatch() &&
        (!valido.match(fTCPPort).hasMatch() || fTCPPort.toInt() < 1 || fTCPPort.toInt() > 65535))
        throw EVornErro(QStringLiteral("Porta TCP deve estar na faixa de 1 a 65535: %1").arg(fsPorta));
    Socket->CloseSocket();
    Socket->SetConnectionTimeout(TimeOutMs());
    Socket->Connect(fTCPIP, fTCPPort);
    Socket->Purge();
}

void TVornDevice::Desativar() {
    if (!fsAtivo) return;
    if (fsDeviceType == dtSerial) {
        if (Serial->InstanceActive()) {
            // Let the peer finish while its handshake line is down, up to about six
            // seconds.  A line that cannot be read will not come up: close at once.
            try {
                for (int vez = 0; vez < 6 && !EmLinha(1); ++vez) {
                }
            } catch (const ESynaSerError&) {
            }
        }
        Serial->SetRaiseExcept(false);
        Serial->CloseSocket();
        Serial->SetRaiseExcept(true);
    }
    if (fsDeviceType == dtTCP) Socket->CloseSocket();
    fsAtivo = false;
}

bool TVornDevice::EmLinha(int lTimeOut) {
    if (fsDeviceType != dtSerial) return true;
    lTimeOut = std::max(lTimeOut, 1);
    if (!Serial->InstanceActive()) return false;
    using namespace std::chrono;
    const auto limite = steady_clock::now() + seconds(lTimeOut);
    bool emLinha = false;
    while (!emLinha && steady_clock::now() < limite) {
        emLinha = fsHandShake == hsRTS_CTS ? Serial->CTS() : fsHandShake == hsDTR_DSR ? Serial->DSR() : true;
        if (!emLinha) {
            if (fProcessMessages) QCoreApplication::processEvents();
            QThread::msleep(10);
        }
    }
    return emLinha;
}

int TVornDevice::Descritor() const {
    const TBlockReader* camada = fsAtivo ? Leitor() : nullptr;
    return camada ? camada->Handle() : -1;
}

bool TVornDevice::PortaFalhou() const {
    const TBlockReader* camada = fsAtivo ? Leitor() : nullptr;
    return camada && camada->PortaFalhou();
}

// ---- transfer ----------------------------------------------------------------------

void TVornDevice::EnviaString(const QByteArray& AString) {
    if (AString.isEmpty()) return;
    switch (fsDeviceType) {
    case dtSerial:
        EnviarSerial(AString);
        break;
    case dtTCP:
        EnviarTCP(AString);
        break;
    case dtRawPrinter:
        ImprimirRaw(fsPorta, AString);
        break;
    case dtFile:
    case dtParallel:
        GravarSaida(fsPorta, AString, fsDeviceType == dtParallel, fsSendBytesCount, fsSendBytesInterval);
        break;
    case dtHook:
        EnviarPorHook(HookEnviaString, AString);
        break;
    }
}

void TVornDevice::EnviarSerial(const QByteArray& AString) {
    const qsizetype tamanho = AString.size();
    const qsizetype pedaco = fsSendBytesCount > 0 ? fsSendBytesCount : tamanho;
    qsizetype posicao = 0;
    int falhas = 0;
    while (posicao < tamanho && falhas < 10) {
        const QByteArray parte = AString.mid(posicao, pedaco);
        const int enviados = Serial->SendBuffer(parte.constData(), int(parte.size()));
        falhas = enviados > 0 ? 0 : falhas + 1;
        if (fsSendBytesInterval > 0) QThread::msleep(fsSendBytesInterval);
        posicao += enviados;
    }
    if (falhas >= 10) throw EVornErro(QStringLiteral("Erro ao enviar dados para a porta: %1").arg(fsPorta));
}

void TVornDevice::EnviarTCP(const QByteArray& AString) {
    const qsizetype pedaco = fsSendBytesCount > 0 ? fsSendBytesCount : AString.size();
    for (qsizetype posicao = 0; posicao < AString.size(); posicao += pedaco) {
        Socket->SendString(AString.mid(posicao, pedaco));
        if (fsSendBytesInterval > 0) QThread::msleep(fsSendBytesInterval);
    }
}

void TVornDevice::EnviaByte(uint8_t AByte) {
    EnviaString(QByteArray(1, char(AByte)));
}

QByteArray TVornDevice::LeString(int ATimeOut, int NumBytes, const QByteArray& Terminador) {
    const int tempo = TempoDeLeitura(ATimeOut);
    if (fsDeviceType == dtHook) return LerPorHook(HookLeString, tempo, NumBytes);
    TBlockReader* camada = Leitor();
    if (!camada) return QByteArray();
    if (NumBytes > 0) return camada->RecvBufferStr(NumBytes, tempo);
    if (!Terminador.isEmpty()) return camada->RecvTerminated(tempo, Terminador);
    return camada->RecvPacket(tempo);
}

uint8_t TVornDevice::LeByte(int ATimeOut) {
    if (fsDeviceType == dtHook) return LerBytePorHook(HookLeString, TempoDeLeitura(ATimeOut));
    TBlockReader* camada = Leitor();
    return camada ? camada->RecvByte(TempoDeLeitura(ATimeOut)) : 0;
}

QByteArray TVornDevice::Receber(int ms) {
    const int tempo = std::max(ms, 0);
    if (fsDeviceType == dtHook) return LerPorHook(HookLeString, tempo, 0);
    TBlockReader* camada = Leitor();
    return camada ? camada->Receber(tempo) : QByteArray();
}

void TVornDevice::Limpar() {
    if (TBlockReader* camada = Leitor()) camada->Purge();
}

int TVornDevice::BytesParaLer() {
    TBlockReader* camada = Leitor();
    return camada ? camada->WaitingDataEx() : 0;
}

// ---- positioned printing -------------------------------------------------------------

void TVornDevice::ImprimePos(int Linha, int Coluna, const QByteArray& AString) {
    if (AString.isEmpty() || Linha < 0 || Coluna < 0) return;
    if (Linha < PosImp.x()) Eject();
    QByteArray prefixo;
    if (Linha > PosImp.x()) {
        prefixo = QByteArray(Linha - PosImp.x(), '\n');
        PosImp.setX(Linha);
    }
    if (Coluna < PosImp.y()) {
        prefixo += '\r';
        PosImp.setY(0);
    }
    if (Coluna > PosImp.y()) {
        prefixo += QByteArray(Coluna - PosImp.y(), ' ');
        PosImp.setY(Coluna);
    }
    EnviaString(prefixo + AString);
    PosImp.ry() += int(AString.size());
}

void TVornDevice::Eject() {
    EnviaString(QByteArray(1, '\f'));
    PosImp.setX(0);
}

// ---- settings text -----------------------------------------------------------------

QString TVornDevice::DeviceToString(bool OnlyException) const {
    QString texto;
    if (!OnlyException || fsBaud != 9600) texto += QStringLiteral(" BAUD=%1").arg(fsBaud);
    if (!OnlyException || fsData != 8) texto += QStringLiteral(" DATA=%1").arg(fsData);
    if (!OnlyException || fsParity != QLatin1Char('N')) texto += QStringLiteral(" PARITY=") + fsParity;
    if (!OnlyException || fsStop != 0)
        texto += QStringLiteral(" STOP=") + (fsStop == 1   ? QStringLiteral("1,5")
                                             : fsStop == 2 ? QStringLiteral("2")
                                                           : QStringLiteral("1"));
    if (!OnlyException || fsHandShake != hsNenhum) {
        texto += QStringLiteral(" HANDSHAKE=");
        if (fsHandShake == hsXON_XOFF) texto += QStringLiteral("XON/XOFF");
        if (fsHandShake == hsRTS_CTS) texto += QStringLiteral("RTS/CTS");
        if (fsHandShake == hsDTR_DSR) texto += QStringLiteral("DTR/DSR");
    }
    if (fsHardFlow) texto += QStringLiteral(" HARDFLOW");
    if (fsSoftFlow) texto += QStringLiteral(" SOFTFLOW");
    const int banda = MaxBandwidth();
    if (!OnlyException || banda > 0) texto += QStringLiteral(" MAXBANDWIDTH=%1").arg(banda);
    if (!OnlyException || fsSendBytesCount > 0)
        texto += QStringLiteral(" SENDBYTESCOUNT=%1").arg(fsSendBytesCount);
    if (!OnlyException || fsSendBytesInterval > 0)
        texto += QStringLiteral(" SENDBYTESINTERVAL=%1").arg(fsSendBytesInterval);
    return texto.trimmed();
}
