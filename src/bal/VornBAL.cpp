#include "VornBAL.h"

#include "VornBALClass.h"
#include "VornDevice.h"
#include "VornErros.h"
#include "VornVigia.h"

#include <QDateTime>
#include <QTimer>

TVornBAL::TVornBAL(QObject* AOwner) : TVornComponent(AOwner) {
    fsDevice = new TVornDevice(this);
    fsDevice->setObjectName(QStringLiteral("VornDevice"));
    fsDevice->SetPorta(QStringLiteral("COM1"));
    fsDevice->SetTimeOut(1);

    // The interval is given when it is applied: on activation and whenever
    // MonitorarBalanca or Intervalo is written.
    fsTimer = new QTimer(this);
    connect(fsTimer, &QTimer::timeout, this, [this] { TratarTimer(fsTimer); });

    fsBAL = CriarModelo(balNenhum, this);
}

TVornBAL::~TVornBAL() {
    // A destructor cannot report: a port that fails to close is closed as far as
    // the device manages.
    try {
        Desativar();
    } catch (...) {
    }
    fsTimer->stop();
    delete fsTimer;
    fsTimer = nullptr;
    fsBAL.reset();
    delete fsDevice;
    fsDevice = nullptr;
}

void TVornBAL::SetModelo(TVornBALModelo valor) {
    if (valor == fsModelo) return;
    if (fsAtivo) throw EVornErro(QStringLiteral("Não é possível mudar o Modelo com VornBAL Ativo"));
    const QString arqLOG = fsBAL->ArqLOG();
    const int posIni = fsBAL->PosIni();
    const int posFim = fsBAL->PosFim();
    // The new object is built before the old one goes, so that a model that fails
    // to build leaves the component with the model it had.
    std::unique_ptr<TVornBALClass> novo = CriarModelo(valor, this);
    fsBAL = std::move(novo);
    // Positions a user set follow the component to the new model; zeros mean none
    // were set, and then a model that brings its own positions keeps them.
    if (posIni != 0 || posFim != 0) {
        fsBAL->SetPosIni(posIni);
        fsBAL->SetPosFim(posFim);
    }
    fsBAL->SetArqLOG(arqLOG);
    fsModelo = valor;
}

QString TVornBAL::Porta() const {
    return fsDevice->Porta();
}
void TVornBAL::SetPorta(const QString& valor) {
    fsDevice->SetPorta(valor);
}

void TVornBAL::SetIntervalo(int valor) {
    AplicarIntervalo(valor);
}

void TVornBAL::SetMonitorarBalanca(bool valor) {
    fsMonitorarBalanca = valor;
    AplicarIntervalo(fsIntervalo);
}

QString TVornBAL::ArqLOG() const {
    return fsBAL->ArqLOG();
}
void TVornBAL::SetArqLOG(const QString& valor) {
    fsBAL->SetArqLOG(valor);
}
int TVornBAL::PosIni() const {
    return fsBAL->PosIni();
}
void TVornBAL::SetPosIni(int valor) {
    fsBAL->SetPosIni(valor);
}
int TVornBAL::PosFim() const {
    return fsBAL->PosFim();
}
void TVornBAL::SetPosFim(int valor) {
    fsBAL->SetPosFim(valor);
}
double TVornBAL::UltimoPesoLido() const {
    return fsBAL->UltimoPesoLido();
}
QByteArray TVornBAL::UltimaResposta() const {
    return fsBAL->UltimaResposta();
}
QByteArray TVornBAL::RespostaDaLeitura() const {
    return fsBAL->RespostaDaLeitura();
}
QString TVornBAL::ModeloStr() const {
    return fsBAL->ModeloStr();
}

void TVornBAL::Ativar() {
    if (fsAtivo) return;
    fsBAL->Ativar();
    fsAtivo = true;
    AplicarIntervalo(fsIntervalo);
}

void TVornBAL::Desativar() {
    if (!fsAtivo) return;
    fsTimer->stop();
    fsBAL->Desativar();
    fsAtivo = false;
}

void TVornBAL::AplicarIntervalo(int valor) {
    const bool ligado = fsMonitorarBalanca && fsAtivo && valor > 0;
    // Stopped before the new interval is set: a running timer restarts with it, and
    // Qt refuses a negative one with a warning on the way.
    if (!ligado) fsTimer->stop();
    fsTimer->setInterval(valor);
    fsIntervalo = fsTimer->interval();
    if (ligado && !fsTimer->isActive()) fsTimer->start();
}

double TVornBAL::LePeso(int MillisecTimeOut) {
    const bool estavaAtivo = fsAtivo;
    const bool monitorava = fsMonitorarBalanca;
    // Back to the state the caller had, also when the read leaves with an exception:
    // an on-demand read of an inactive component deactivates it again.
    const auto restaurar = [&] {
        SetAtivo(estavaAtivo);
        SetMonitorarBalanca(monitorava);
    };
    double resultado = 0;
    try {
        SetMonitorarBalanca(false); // no tick may read during the on-demand read
        if (!estavaAtivo) Ativar();
        resultado = fsBAL->LePeso(MillisecTimeOut);
        if (OnLePeso) OnLePeso(fsBAL->UltimoPesoLido(), fsBAL->UltimaResposta());
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
    return resultado;
}

void TVornBAL::TratarTimer(QObject* Sender) {
    Q_UNUSED(Sender);
    fsTimer->stop();
    // The tick ends by applying the interval's three conditions again, also when
    // the handler raised: a handler that stopped monitoring or deactivated the
    // component is obeyed, and a handler's error does not silently end monitoring.
    try {
        if (fsDevice->Ativo() && HaBytesParaLer()) {
            fsBAL->LeSerial(500);
            if (OnLePeso) OnLePeso(fsBAL->UltimoPesoLido(), fsBAL->UltimaResposta());
        }
    } catch (...) {
        AplicarIntervalo(fsIntervalo);
        throw;
    }
    AplicarIntervalo(fsIntervalo);
}

bool TVornBAL::HaBytesParaLer() {
    // A port that fails when asked (a scale unplugged, a hung-up line) is a failed
    // read like any other: the model's read reports it as -9.  Raised from here it
    // would leave every tick through the event loop, one error per interval.
    try {
        return fsDevice->BytesParaLer() > 0;
    } catch (const std::exception&) {
        return true;
    }
}

void TVornBAL::SolicitarPeso() {
    fsBAL->SolicitarPeso();
}

TVornLeitura TVornBAL::LeLeitura(int MillisecTimeOut, const QString& balanca, quint64 seq) {
    const double peso = LePeso(MillisecTimeOut);
    return NovaLeitura(balanca, fsModelo, peso, fsBAL->RespostaDaLeitura(), fsBAL->Reconhecida(),
                       QDateTime::currentDateTimeUtc(), seq);
}

TVornLeitura TVornBAL::LerQuadroChegado(const QByteArray& quadro, const QString& balanca, quint64 seq,
                                        const QDateTime& momento) {
    const double peso = fsBAL->LerQuadroChegado(quadro);
    return NovaLeitura(balanca, fsModelo, peso, quadro, fsBAL->Reconhecida(), momento, seq);
}

double TVornBAL::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return fsBAL->InterpretarRepostaPeso(aResposta);
}

void TVornBAL::SetParamsString(const QString& params) {
    // The device starts from its defaults and stops at the first bad value: a refused
    // string would leave the line half at defaults, the settings before it lost.
    const QString antes = fsDevice->ParamsString();
    try {
        fsDevice->SetParamsString(params);
    } catch (...) {
        fsDevice->SetParamsString(antes);
        throw;
    }
}

TVornDeviceType TVornBAL::TipoPorta() const {
    return fsDevice->DeviceType();
}

void TVornBAL::SetInterrupcao(const TVornInterrupcao* interrupcao) {
    fsDevice->SetInterrupcao(interrupcao);
}

std::unique_ptr<TVornVigia> TVornBAL::VigiarPorta(std::function<void()> aviso) {
    return fsDevice->Vigiar(std::move(aviso));
}

bool TVornBAL::PortaFalhou() const {
    return fsDevice->PortaFalhou();
}

void TVornBAL::DescartarPendentes() {
    fsDevice->Limpar();
}

QByteArray TVornBAL::LerChegados() {
    return fsDevice->ReceberChegados();
}
