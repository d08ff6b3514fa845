// vornbal read and vornbal monitor: the scale component on a real port.
#include "VornCliApoio.h"
#include "VornCliComandos.h"
#include "VornCliDuracao.h"
#include "VornCliLeitura.h"
#include "VornCliAbrirPorta.h"

#include "VornBAL.h"
#include "VornCodigos.h"
#include "VornDevice.h"
#include "VornErros.h"
#include "VornFluxo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include <climits>

namespace {

// How long a monitor of a model that answers requests waits for a first reading
// before it says why none may come.
constexpr int SilencioMonitorMs = 3000;

const QString DetalhesSaida = QStringLiteral(
    "Output: one line per reading, three fields separated by tabs: the weight as the\n"
    "window shows it (\"##0.000\", the system's decimal separator), the window's message\n"
    "(a two-line message is joined by \" / \"; empty for codes without one, such as -9),\n"
    "and the reply with each byte as its character and a blank, control bytes and the\n"
    "quotes \" ' ` as \"#\" and their code.  With --json, one reading record per line:\n"
    "{\"scale\": PORT, \"status\": \"stable\", \"weight\": 1.25 (null unless stable),\n"
    " \"code\": 1.25, \"unit\": \"kg\", \"reply_hex\": \"02...\", \"reply\": \"[STX]...\", \"ts\": ...,\n"
    " \"seq\": 1, \"message\": ..., \"elapsed_ms\": ...}; status is stable, unstable, zero,\n"
    " under_zero, overload or error.\n");

// The options read and monitor have in common; each command adds its own before parsing.
void OpcoesDaBalanca(QCommandLineParser& p) {
    p.addOptions({
        OpcaoModelo(),
        {QStringLiteral("port"),
         QStringLiteral("Port: /dev/ttyUSB0, COM1 (= /dev/ttyS0), TCP:host[:port], a file, ..."),
         QStringLiteral("PORT")},
        {QStringLiteral("params"),
         QStringLiteral("Line settings, e.g. \"BAUD=19200 DATA=7 PARITY=E STOP=1 HANDSHAKE=RTS/CTS\"."),
         QStringLiteral("STRING")},
        {QStringLiteral("log"), QStringLiteral("Communication log file (appended)."), QStringLiteral("FILE")},
    });
    p.addOptions(OpcoesPosicoes());
    p.addOptions({
        OpcaoSeparadorDecimal(),
        {QStringLiteral("json"), QStringLiteral("One JSON object per reading.")},
        {QStringLiteral("overwrite-file"),
         QStringLiteral("Let a file port replace an existing non-empty file (refused otherwise).")},
    });
}

// Modelo, ParamsString, Porta, ArqLOG, PosIni, PosFim: the order the window uses,
// so that the model's reset of the line settings comes before the settings.
void Configurar(TVornBAL& bal, const QCommandLineParser& p) {
    // Options that can be wrong by themselves are read before the component is touched. The two
    // positions stay optional, so that one not given leaves the component's own value alone.
    const TVornBALModelo modelo = LerModeloObrigatorio(p);
    if (!p.isSet(QStringLiteral("port"))) throw EUso(QStringLiteral("--port is required"));
    const std::optional<int> posIni = LerInteiroSeDado(p, QStringLiteral("pos-ini"), INT_MIN);
    const std::optional<int> posFim = LerInteiroSeDado(p, QStringLiteral("pos-fim"), INT_MIN);
    AplicarSeparadorDecimal(p);
    // What the component refuses here is something the user typed, so it is raised again as EUso
    // with the same message.
    try {
        bal.SetModelo(modelo);
        if (p.isSet(QStringLiteral("params"))) {
            bal.Device()->SetParamsString(p.value(QStringLiteral("params")));
            AvisarChavesDesconhecidas(p.value(QStringLiteral("params")));
        }
        bal.SetPorta(p.value(QStringLiteral("port")));
        if (p.isSet(QStringLiteral("log"))) bal.SetArqLOG(p.value(QStringLiteral("log")));
    } catch (const std::exception& e) {
        throw EUso(MensagemDe(e));
    }
    // Both checks ask the device for its port name, so they have to follow SetPorta; they also run
    // before the caller opens the port.
    RecusarPortaInutil(*bal.Device());
    if (!p.isSet(QStringLiteral("overwrite-file"))) RecusarArquivoExistente(*bal.Device());
    if (posIni) bal.SetPosIni(*posIni);
    if (posFim) bal.SetPosFim(*posFim);
}

// The failure is already printed when this gives false, so a caller has only to return SaidaPorta.
bool Ativar(TVornBAL& bal) {
    try {
        bal.Ativar();
        return true;
    } catch (const std::exception& e) {
        EscreverFalhaAoAbrir(*bal.Device(), e);
        return false;
    }
}

} // namespace

int ComandoRead(const QStringList& argumentos) {
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Reads the weight on demand: sets the model, the line settings and the port,\n"
                       "activates, calls LePeso N times and deactivates.  A last reading whose record is\n"
                       "an error (-9: no answer, a read error; or a reply the model does not read) ends\n"
                       "with exit 4 and a line on stderr; a request that could not be sent with 1.\n"
                       "SIGINT or SIGTERM ends a read at once and leaves the port free for the next user."));
    OpcoesDaBalanca(p);
    p.addOptions({
        {QStringLiteral("timeout"), QStringLiteral("Read time-out in ms, at least 1 (default 2000)."),
         QStringLiteral("MS")},
        {QStringLiteral("repeat"), QStringLiteral("Number of readings (default 1)."), QStringLiteral("N")},
    });
    if (!AnalisarComando(p, QStringLiteral("read"), argumentos, DetalhesSaida)) return SaidaOk;
    SemArgumentos(p);
    // Some models take a time-out of 0 as nothing to wait for: they send nothing, read
    // nothing and give a weight of 0 that no scale sent.
    const int tempo = LerInteiroOpcional(p, QStringLiteral("timeout"), 1, 2000);
    const int vezes = LerInteiroOpcional(p, QStringLiteral("repeat"), 1, 1);

    TVornBAL bal;
    Configurar(bal, p);
    const bool json = p.isSet(QStringLiteral("json"));
    if (!Ativar(bal)) return SaidaPorta;
    SoltarPortaNosSinais(bal.Device());
    int saida = SaidaOk;
    // Records numbered from 1; each carries the whole reading (every line of the
    // models that read several).
    TVornLeitura ultima;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer relogio;
        relogio.start();
        try {
            ultima = bal.LeLeitura(tempo, bal.Porta(), quint64(i + 1));
            EscreverLinha(json ? JsonDeLeitura(ultima, double(relogio.nsecsElapsed()) / 1e6)
                               : LinhaDeLeitura(ultima.Codigo, bal.UltimaResposta()));
        } catch (const std::exception& e) {
            EscreverErro(MensagemDe(e));
            saida = SaidaErro;
            break;
        }
    }
    bal.Desativar();
    SoltarPortaNosSinais(nullptr);
    // A script that goes on with the weight must be able to tell that there was none:
    // neither a failed read nor line noise (a wrong speed) is an empty scale.
    if (saida == SaidaOk && ultima.Estado == TVornEstadoLeitura::Erro) {
        const QString modelo = NomeModelo(bal.Modelo());
        EscreverErro(
            bal.UltimaResposta().isEmpty()
                ? QStringLiteral("no answer from %1 within %2 ms").arg(bal.Porta()).arg(tempo)
            : ultima.Codigo == VornCodigo::Erro
                ? QStringLiteral("the reply from %1 gives no weight for %2").arg(bal.Porta(), modelo)
                : QStringLiteral("the reply from %1 was not recognised as %2's").arg(bal.Porta(), modelo));
        saida = SaidaNadaEncontrado;
    }
    return saida;
}

int ComandoMonitor(const QStringList& argumentos) {
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Monitors the scale: prints every reading the scale sends by itself (no request\n"
                       "is sent), one per frame, until --count readings, --duration seconds, SIGINT or\n"
                       "SIGTERM.  Every --interval ms what has come is divided into the model's frames,\n"
                       "each printed in turn.  elapsed_ms counts from the activation.  A port that fails\n"
                       "(a hang-up, a peer that closed the connection) ends it with exit 1."));
    OpcoesDaBalanca(p);
    p.addOptions({
        {QStringLiteral("interval"), QStringLiteral("How often in ms what has come is read (default 200)."),
         QStringLiteral("MS")},
        {QStringLiteral("count"), QStringLiteral("Stop after N readings."), QStringLiteral("N")},
        {QStringLiteral("duration"),
         QStringLiteral("Stop after S seconds, a whole number up to %1 (365 days).")
             .arg(DuracaoMaximaSegundos),
         QStringLiteral("S")},
    });
    if (!AnalisarComando(p, QStringLiteral("monitor"), argumentos, DetalhesSaida)) return SaidaOk;
    SemArgumentos(p);
    const int intervalo = LerInteiroOpcional(p, QStringLiteral("interval"), 1, 200);
    const std::optional<int> quantas = LerInteiroSeDado(p, QStringLiteral("count"), 1);
    const std::optional<qint64> duracao = LerDuracaoMs(p, QStringLiteral("duration"));

    TVornBAL bal;
    Configurar(bal, p);
    const bool json = p.isSet(QStringLiteral("json"));
    const auto parada = EncerrarLacoNosSinais();

    // Every interval, what has come is divided into the model's frames, each printed
    // as its own reading.
    TVornFluxo fluxo(bal);
    QElapsedTimer relogio;
    quint64 seq = 0;
    bool algumaLida = false;
    QTimer ritmo;
    QObject::connect(&ritmo, &QTimer::timeout, [&] {
        std::optional<QList<TVornLeitura>> leituras;
        try {
            leituras = fluxo.Ler(bal.Porta(), seq);
        } catch (const std::exception& e) {
            // A port that failed (a hang-up, a peer that closed) brings nothing again:
            // the monitor ends there and says so.
            EscreverErro(QStringLiteral("port '%1' failed: %2").arg(bal.Porta(), MensagemDe(e)));
            ritmo.stop();
            QCoreApplication::exit(SaidaErro);
            return;
        }
        if (!leituras) return;
        for (const TVornLeitura& leitura : *leituras) {
            algumaLida = true;
            EscreverLinha(json ? JsonDeLeitura(leitura, double(relogio.nsecsElapsed()) / 1e6)
                               : LinhaDeLeitura(leitura.Codigo, leitura.Resposta));
            if (quantas && qint64(leitura.Seq) >= *quantas) {
                ritmo.stop();
                QCoreApplication::exit(SaidaOk);
                return;
            }
        }
    });
    relogio.start();
    if (!Ativar(bal)) return SaidaPorta;
    ritmo.start(intervalo);
    // A scale that only answers requests keeps a monitor silent for ever: after a
    // while without a reading the user hears why.
    QTimer silencio;
    if (RespondeAPedidos(bal.Modelo())) {
        silencio.setSingleShot(true);
        QObject::connect(&silencio, &QTimer::timeout, [&] {
            if (!algumaLida)
                EscreverErro(QStringLiteral("warning: nothing from %1 in %2 s: %3 answers requests and sends "
                                            "nothing unless the scale is set to send by itself; use vornbal "
                                            "read, or serve --mode poll")
                                 .arg(bal.Porta())
                                 .arg(SilencioMonitorMs / 1000)
                                 .arg(NomeModelo(bal.Modelo())));
        });
        silencio.start(SilencioMonitorMs);
    }
    if (duracao) EncerrarApos(*duracao, SaidaOk);
    const int saida = QCoreApplication::exec();
    bal.Desativar();
    return saida;
}
