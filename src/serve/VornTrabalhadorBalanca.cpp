#include "VornTrabalhadorBalanca.h"

#include "VornBAL.h"
#include "VornCodigos.h"
#include "VornErros.h"
#include "VornFalhaPorta.h"
#include "VornFluxo.h"
#include "VornVigia.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace {
using Relogio = std::chrono::steady_clock;

bool PortaDeFluxo(TVornDeviceType tipo) {
    return tipo == dtSerial || tipo == dtTCP;
}

// The port as the log shows it: a link with the device it leads to now, which tells
// an operator which adapter a by-id name found.
QString DescreverPorta(const QString& porta, TVornDeviceType tipo) {
    const QString destino = tipo == dtSerial ? QFileInfo(porta).canonicalFilePath() : QString();
    return destino.isEmpty() || destino == porta ? porta : porta + QStringLiteral(" -> ") + destino;
}
} // namespace

TVornTrabalhadorBalanca::TVornTrabalhadorBalanca(TVornConfigBalanca config)
    : fConfig(std::move(config)), fReabrir(new QTimer(this)), fSondagem(new QTimer(this)) {
    fReabrir->setSingleShot(true);
    fSondagem->setSingleShot(true);
    connect(fReabrir, &QTimer::timeout, this, &TVornTrabalhadorBalanca::Abrir);
    connect(fSondagem, &QTimer::timeout, this, &TVornTrabalhadorBalanca::Sondar);
    fUltima.Balanca = fConfig.Id;
}

TVornTrabalhadorBalanca::~TVornTrabalhadorBalanca() = default;

void TVornTrabalhadorBalanca::Interromper() {
    fInterrompido.store(true);
    fInterrupcao.Sinalizar();
}

void TVornTrabalhadorBalanca::Iniciar() {
    fBal = std::make_unique<TVornBAL>();
    fFluxo = std::make_unique<TVornFluxo>(*fBal);
    fBal->SetModelo(fConfig.Modelo);
    fBal->SetInterrupcao(&fInterrupcao);
    if (!fConfig.Params.isEmpty()) fBal->SetParamsString(fConfig.Params);
    if (!fConfig.ArqLOG.isEmpty()) fBal->SetArqLOG(fConfig.ArqLOG);
    if (fConfig.PosIni) fBal->SetPosIni(*fConfig.PosIni);
    if (fConfig.PosFim) fBal->SetPosFim(*fConfig.PosFim);
    Abrir();
}

void TVornTrabalhadorBalanca::Encerrar() {
    fEncerrado = true;
    fEstado = TVornEstadoBalanca::Offline; // closed for good: nobody is told, the service stops
    fReabrir->stop();
    fSondagem->stop();
    fAviso.reset();
    if (fBal) {
        try {
            fBal->Desativar();
        } catch (const std::exception&) {
        }
    }
    fFluxo.reset();
    fBal.reset();
}

void TVornTrabalhadorBalanca::Abrir() {
    if (fEncerrado) return;
    try {
        // The device gives a name its kind when the name is set: set it again, what
        // is behind the name may have changed since.  A path with no character device
        // behind it now takes another kind, is left unopened (opening it would create
        // a file) and tried again later.
        fBal->SetPorta(QString());
        fBal->SetPorta(fConfig.Porta);
        if (!PortaDeFluxo(fBal->TipoPorta())) {
            FicarOffline(AguardandoPorta(fConfig.Porta));
            return;
        }
        fBal->Ativar();
    } catch (const std::exception& e) {
        FicarOffline(ExplicarFalhaPorta(fConfig.Porta, e, TVornQuemAbre::Servico));
        return;
    }
    fFluxo->Reiniciar();
    fAviso = fBal->VigiarPorta([this] { PortaLegivel(); });
    fEstado = TVornEstadoBalanca::Online;
    fMotivo.clear();
    fRecuo.Reiniciar();
    Q_EMIT EstadoMudou(fEstado, DescreverPorta(fConfig.Porta, fBal->TipoPorta()));
    if (fConfig.Modo == TVornModoLeitura::Sondagem) fSondagem->start(0);
}

void TVornTrabalhadorBalanca::FicarOffline(const QString& motivo) {
    fAviso.reset();
    fSondagem->stop();
    if (fBal && fBal->Ativo()) {
        try {
            fBal->SetMonitorarBalanca(false);
            fBal->Desativar();
        } catch (const std::exception&) {
            // A port that failed may fail to close as well; it is closed as far as it goes.
        }
    }
    // Online or not tried yet: the scale becomes offline, with a record that says so.
    const bool mudou = fEstado != TVornEstadoBalanca::Offline;
    fEstado = TVornEstadoBalanca::Offline;
    if (mudou) Publicar(LeituraOffline(fConfig.Id, QDateTime::currentDateTimeUtc(), ++fSeq));
    // Every failed reopen may fail for another reason (missing, then denied once the
    // adapter is back): the reason shown is always the latest.
    if (mudou || motivo != fMotivo) Q_EMIT EstadoMudou(fEstado, motivo);
    fMotivo = motivo;
    if (fEncerrado) return;
    fReabrir->start(fRecuo.Proxima());
}

bool TVornTrabalhadorBalanca::VerificarPorta() {
    if (Online() && fBal->PortaFalhou())
        FicarOffline(
            QStringLiteral("%1: the port failed (unplugged or hung up); reopening").arg(fConfig.Porta));
    return Online();
}

void TVornTrabalhadorBalanca::PortaLegivel() {
    // A monitored port that brought bytes works: the checks (three system calls around
    // each frame) are for a read that brings nothing, as a hung-up line's does.
    const bool monitor = fConfig.Modo == TVornModoLeitura::Monitor;
    if (!(monitor ? Online() : VerificarPorta())) return;
    try {
        if (monitor) {
            if (LerChegadas()) return;
        } else {
            fBal->DescartarPendentes(); // unasked bytes: the next request reads its own answer
        }
    } catch (const std::exception&) {
    }
    VerificarPorta();
}

bool TVornTrabalhadorBalanca::LerChegadas() {
    // The port woke the watch: what is there comes at once.
    const std::optional<QList<TVornLeitura>> leituras = fFluxo->Ler(fConfig.Id, fSeq);
    if (!leituras) return false;
    for (const TVornLeitura& leitura : *leituras)
        Publicar(leitura);
    return true;
}

void TVornTrabalhadorBalanca::Sondar() {
    if (!Online()) return;
    LerUmaVez(TempoSondagemMs);
    if (Online()) fSondagem->start(fConfig.IntervaloMs);
}

void TVornTrabalhadorBalanca::Ler(quint64 pedido, int tempoMs, bool estavel) {
    const auto prazo = Relogio::now() + std::chrono::milliseconds(tempoMs);
    TVornLeitura leitura = fUltima;
    while (Online() && !Parar(pedido)) {
        const auto resta = std::chrono::ceil<std::chrono::milliseconds>(prazo - Relogio::now()).count();
        leitura = LerUmaVez(int(std::max<qint64>(resta, 1)));
        const bool provisoria =
            leitura.Estado == TVornEstadoLeitura::Instavel || leitura.Estado == TVornEstadoLeitura::Erro;
        if (!estavel || !provisoria || Relogio::now() >= prazo) break;
    }
    Q_EMIT Lido(pedido, leitura);
}

TVornLeitura TVornTrabalhadorBalanca::LerUmaVez(int tempoMs) {
    std::optional<TVornLeitura> leitura;
    try {
        leitura = fBal->LeLeitura(tempoMs, fConfig.Id, fSeq + 1);
    } catch (const std::exception&) {
        // The request could not be sent: the port check below, or a reading of nothing.
    }
    // A reading of a port that has just failed is the failure, not a weight.
    if (!VerificarPorta()) return fUltima;
    if (!leitura)
        leitura = NovaLeitura(fConfig.Id, fConfig.Modelo, VornCodigo::Erro, QByteArray(), false,
                              QDateTime::currentDateTimeUtc(), fSeq + 1);
    ++fSeq;
    return Publicar(*leitura);
}

TVornLeitura TVornTrabalhadorBalanca::Publicar(TVornLeitura leitura) {
    fUltima = leitura;
    Q_EMIT LeituraFeita(leitura);
    return leitura;
}
