#include "VornDevice.h"

#include "AcharPortasSeriais.h"
#include "VornErros.h"
#include "VornParamsString.h"
#include "VornPorta.h"
#include "VornPortaArquivo.h"
#include "VornPortaHook.h"
#include "VornPortaImpressora.h"
#include "VornPortaSerial.h"
#include "VornPortaTCP.h"
#include "VornPortas.h"
#include "VornVigia.h"

#include <algorithm>
#include <limits>

TVornDevice::TVornDevice(QObject* AOwner)
    : QObject(AOwner), Serial(std::make_unique<TBlockSerial>()), Socket(std::make_unique<TTCPBlockSocket>()) {
    // One object per kind, in the order of TVornDeviceType.
    const TVornPortaParametros p{fsPorta,
                                 fsSendBytesCount,
                                 fsSendBytesInterval,
                                 fsHandShake,
                                 fProcessMessages,
                                 HookEnviaString,
                                 HookLeString,
                                 [this] { return TimeOutMs(); },
                                 [this] { AplicarConfiguracao(); }};
    fPortas[dtFile] = std::make_unique<TPortaArquivo>(p, false);
    fPortas[dtSerial] = std::make_unique<TPortaSerial>(*Serial, p);
    fPortas[dtParallel] = std::make_unique<TPortaArquivo>(p, true);
    fPortas[dtTCP] = std::make_unique<TPortaTCP>(*Socket, p);
    fPortas[dtRawPrinter] = std::make_unique<TPortaImpressora>(p);
    fPortas[dtHook] = std::make_unique<TPortaHook>(p);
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

// Copies settings, not identity: the port, its type, the time-out and the active state stay as
// they are. A null Source is refused too, shown as "nil" in the message.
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
    // The handshake goes first. The flow setters after it clear only their own mode when given
    // false, so a copied DTR/DSR survives both.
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
    // An unchanged value returns before the range check and without touching the port. A new one
    // is checked before it is stored.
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

// The field holds the letter the serial layer takes; a letter without a case here reads as pNone.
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

// `valor` is a TVornSerialStop value, while fsStop holds the serial layer's own code: 0 for one
// stop bit, 1 for one and a half, 2 for two. A value that is neither s1eMeio nor s2 becomes one
// stop bit.
void TVornDevice::SetStop(int valor) {
    if (valor == int(Stop())) return;
    fsStop = valor == s1eMeio ? 1 : valor == s2 ? 2 : 0;
    AplicarConfiguracao();
}

// The one place outside the defaults where the handshake and its two flow flags change, which
// keeps them in step: at most one flag is on, and DTR/DSR has neither.
void TVornDevice::SetHandShake(TVornHandShake valor) {
    fsHardFlow = valor == hsRTS_CTS;
    fsSoftFlow = valor == hsXON_XOFF;
    fsHandShake = valor;
    AplicarConfiguracao();
}

void TVornDevice::SetHardFlow(bool valor) {
    // Turning the flag off clears the handshake only if it is RTS/CTS. With XON/XOFF chosen,
    // SetHardFlow(false) changes nothing.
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
    const TBlockReader* camada = PortaAtual().Leitor();
    return (camada ? camada : Serial.get())->MaxSendBandwidth();
}

void TVornDevice::SetMaxBandwidth(int valor) {
    TBlockReader* camada = PortaAtual().Leitor();
    (camada ? camada : Serial.get())->SetMaxBandwidth(valor);
}

void TVornDevice::AplicarConfiguracao() {
    // With the port closed the fields just keep their values; AtivarSerial calls this again after
    // connecting.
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
    // The name stored is what NomeDaPorta returns, so the comparison is with that form. A new name
    // also replaces a device type set by hand.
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
    // TCP, raw printer and hook can come only from the port name, so asking for one of them on
    // another name is refused. A name that reads as serial cannot be made a file, nor the reverse,
    // but dtParallel is accepted for any name.
    const bool soPeloNome = valor == dtTCP || valor == dtRawPrinter || valor == dtHook;
    const auto arquivoOuSerial = [](TVornDeviceType t) { return t == dtFile || t == dtSerial; };
    if ((soPeloNome && valor != doNome) || (arquivoOuSerial(valor) && arquivoOuSerial(doNome)))
        throw EVornErro(QStringLiteral("Tipo de dispositivo informado não condiz com o valor da Porta"));
    fsDeviceType = valor;
}

void TVornDevice::SetInterrupcao(const TVornInterrupcao* interrupcao) {
    Serial->SetInterrupcao(interrupcao);
    Socket->SetInterrupcao(interrupcao);
}

// A setting missing from the text returns to its default, except the bandwidth, SendBytesCount and
// SendBytesInterval, which keep their current values.
void TVornDevice::SetParamsString(const QString& valor) {
    SetDefaultValues();
    const TParamsString p = LerParamsString(valor);
    SetBaud(p.Baud.value_or(fsBaud));
    if (p.Parity) fsParity = *p.Parity; // the letter only: reaches the port at the next applied change
    SetData(p.Data.value_or(fsData));
    if (p.Stop) SetStop(*p.Stop);
    // The order sets the precedence: software flow replaces hardware flow when both are given, and
    // an explicit handshake replaces either.
    SetHardFlow(p.HardFlow);
    SetSoftFlow(p.SoftFlow);
    if (p.HandShake) SetHandShake(*p.HandShake);
    SetMaxBandwidth(p.MaxBandwidth.value_or(MaxBandwidth()));
    fsSendBytesCount = p.SendBytesCount.value_or(fsSendBytesCount);
    SetSendBytesInterval(p.SendBytesInterval.value_or(fsSendBytesInterval));
}

// The leading :: reaches the free function of the same name; without it the method would call
// itself.
void TVornDevice::AcharPortasSeriais(QStringList& AStringList, int UltimaPorta) {
    ::AcharPortasSeriais(AStringList, UltimaPorta);
}

void TVornDevice::SetTimeOut(int valor) {
    if (valor == fsTimeOut) return;
    if (fsDeviceType == dtTCP) {
        // 0 leaves the connection time-out to the system.
        fsTimeOut = valor;
        // Used by the next Connect; a connection already made is not affected.
        Socket->SetConnectionTimeout(TimeOutMs());
        return;
    }
    // Other ports need at least one second, so 0 and negative values become 1.
    fsTimeOut = std::max(valor, 1);
    if (fsDeviceType == dtSerial) Serial->SetDeadlockTimeout(TimeOutMs());
}

int TVornDevice::TimeOutMs() const {
    // The product is taken in 64 bits and capped: 3000000 s would be 3000000000 ms, beyond an int,
    // and becomes 2147483647.
    return int(std::min<qint64>(qint64(fsTimeOut) * 1000, std::numeric_limits<int>::max()));
}

TVornPorta& TVornDevice::PortaAtual() const {
    return *fPortas[fsDeviceType];
}

// ---- activation --------------------------------------------------------------------

void TVornDevice::Ativar() {
    if (fsAtivo) return;
    if (fsPorta.isEmpty()) throw EVornErro(QStringLiteral("Porta não definida"));
    PortaAtual().Ativar();
    fsAtivo = true;
}

void TVornDevice::Desativar() {
    if (!fsAtivo) return;
    PortaAtual().Desativar();
    fsAtivo = false;
}

bool TVornDevice::EmLinha(int lTimeOut) {
    return PortaAtual().EmLinha(lTimeOut);
}

std::unique_ptr<TVornVigia> TVornDevice::Vigiar(std::function<void()> aviso) {
    TBlockReader* camada = fsAtivo ? PortaAtual().Leitor() : nullptr;
    return camada ? camada->Vigiar(std::move(aviso)) : nullptr;
}

bool TVornDevice::PortaFalhou() const {
    const TBlockReader* camada = fsAtivo ? PortaAtual().Leitor() : nullptr;
    return camada && camada->PortaFalhou();
}

// ---- transfer ----------------------------------------------------------------------

void TVornDevice::EnviaString(const QByteArray& AString) {
    if (!AString.isEmpty()) PortaAtual().Enviar(AString);
}

void TVornDevice::EnviaByte(uint8_t AByte) {
    EnviaString(QByteArray(1, char(AByte)));
}

QByteArray TVornDevice::LeString(int ATimeOut, int NumBytes, const QByteArray& Terminador) {
    return PortaAtual().Ler(TempoDeLeitura(ATimeOut), NumBytes, Terminador);
}

uint8_t TVornDevice::LeByte(int ATimeOut) {
    return PortaAtual().LerByte(TempoDeLeitura(ATimeOut));
}

QByteArray TVornDevice::Receber(int ms) {
    return PortaAtual().Receber(std::max(ms, 0));
}

void TVornDevice::Limpar() {
    if (TBlockReader* camada = PortaAtual().Leitor()) camada->Purge();
}

int TVornDevice::BytesParaLer() {
    TBlockReader* camada = PortaAtual().Leitor();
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
    // A line feed is taken to keep the column, so moving left needs a carriage return and then
    // spaces. From (2,7) to column 3 that is '\r' and three spaces.
    if (Coluna < PosImp.y()) {
        prefixo += '\r';
        PosImp.setY(0);
    }
    if (Coluna > PosImp.y()) {
        prefixo += QByteArray(Coluna - PosImp.y(), ' ');
        PosImp.setY(Coluna);
    }
    EnviaString(prefixo + AString);
    // Each byte counts as one column.
    PosImp.ry() += int(AString.size());
}

void TVornDevice::Eject() {
    EnviaString(QByteArray(1, '\f'));
    // The column is kept, as with a line feed, so the next ImprimePos still sends '\r' if it has
    // to move left.
    PosImp.setX(0);
}

// ---- settings text -----------------------------------------------------------------

QString TVornDevice::DeviceToString(bool OnlyException) const {
    QString texto;
    // With OnlyException only what differs from the default is written. The values compared here
    // must match SetDefaultValues, because SetParamsString restores a missing line setting from
    // there.
    if (!OnlyException || fsBaud != 9600) texto += QStringLiteral(" BAUD=%1").arg(fsBaud);
    if (!OnlyException || fsData != 8) texto += QStringLiteral(" DATA=%1").arg(fsData);
    if (!OnlyException || fsParity != QLatin1Char('N')) texto += QStringLiteral(" PARITY=") + fsParity;
    if (!OnlyException || fsStop != 0)
        texto += QStringLiteral(" STOP=") + (fsStop == 1   ? QStringLiteral("1,5")
                                             : fsStop == 2 ? QStringLiteral("2")
                                                           : QStringLiteral("1"));
    // In the full form no handshake is written as "HANDSHAKE=" with nothing after it.
    if (!OnlyException || fsHandShake != hsNenhum) {
        texto += QStringLiteral(" HANDSHAKE=");
        if (fsHandShake == hsXON_XOFF) texto += QStringLiteral("XON/XOFF");
        if (fsHandShake == hsRTS_CTS) texto += QStringLiteral("RTS/CTS");
        if (fsHandShake == hsDTR_DSR) texto += QStringLiteral("DTR/DSR");
    }
    // Written only when set, in both forms. A port with 115200 baud and RTS/CTS as its only
    // changes gives "BAUD=115200 HANDSHAKE=RTS/CTS HARDFLOW".
    if (fsHardFlow) texto += QStringLiteral(" HARDFLOW");
    if (fsSoftFlow) texto += QStringLiteral(" SOFTFLOW");
    const int banda = MaxBandwidth();
    if (!OnlyException || banda > 0) texto += QStringLiteral(" MAXBANDWIDTH=%1").arg(banda);
    if (!OnlyException || fsSendBytesCount > 0)
        texto += QStringLiteral(" SENDBYTESCOUNT=%1").arg(fsSendBytesCount);
    if (!OnlyException || fsSendBytesInterval > 0)
        texto += QStringLiteral(" SENDBYTESINTERVAL=%1").arg(fsSendBytesInterval);
    // Each item brings its own leading space, so the first one is trimmed; with nothing to tell
    // the text is empty.
    return texto.trimmed();
}
