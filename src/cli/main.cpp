// vornbal: reads, monitors and simulates scales from a shell.
#include "VornCliApoio.h"
#include "VornCliComandos.h"

#include "VornErros.h"
#include "VornUtil.h"

#include <QCoreApplication>

#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>

namespace {

const char* const Ajuda = "Usage: vornbal COMMAND [options]\n"
                          "\n"
                          "Commands:\n"
                          "  models      list the 18 scale models\n"
                          "  ports       list the serial ports present\n"
                          "  interpret   interpret replies given in hex with a model\n"
                          "  read        read the weight on demand from a port\n"
                          "  monitor     print the readings a scale sends by itself\n"
                          "  simulate    play a scale on a pseudo-terminal or a TCP port\n"
                          "  sniff       print every chunk a port receives, optionally after a request\n"
                          "  detect      find the model and line settings of the scale on a port\n"
                          "  serve       serve scales over HTTP and WebSocket\n"
                          "\n"
                          "vornbal COMMAND --help shows the options of a command; vornbal --version the\n"
                          "version.\n"
                          "\n"; // the table of exit codes follows

// An error escaping an event handler (a port that fails while monitoring) ends the
// event loop with its message instead of ending the program without one.
class TAplicacaoCli : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject* receptor, QEvent* evento) override {
        try {
            return QCoreApplication::notify(receptor, evento);
        } catch (const std::exception& e) {
            EscreverErro(MensagemDe(e));
            exit(SaidaErro);
            return false;
        }
    }
};

using Comando = int (*)(const QStringList&);
struct EntradaComando {
    const char* nome;
    Comando executar;
};
const EntradaComando Comandos[] = {
    {"models", ComandoModels}, {"ports", ComandoPorts},     {"interpret", ComandoInterpret},
    {"read", ComandoRead},     {"monitor", ComandoMonitor}, {"simulate", ComandoSimulate},
    {"sniff", ComandoSniff},   {"detect", ComandoDetect},   {"serve", ComandoServe},
};

// A log that cannot be written loses its lines without stopping the reading; the
// user hears of it once.
void AvisarFalhaLog(const QString& arquivo, const QString& motivo) {
    static std::atomic<bool> avisado{false};
    if (!avisado.exchange(true))
        EscreverErro(QStringLiteral("warning: cannot write the log %1: %2").arg(arquivo, motivo));
}

} // namespace

int main(int argc, char** argv) {
    // A reader that goes away (a log collector restarted, a pipe into head) makes a
    // write fail with EPIPE, which each writer handles, instead of ending the program:
    // the service keeps serving without its log.
    std::signal(SIGPIPE, SIG_IGN);
    TAplicacaoCli app(argc, argv);
    DefinirAvisoFalhaLog(AvisarFalhaLog);
    // Qt takes the user's locale for the C library; numbers printed or parsed by it
    // stay in the C form.
    std::setlocale(LC_NUMERIC, "C");
    QStringList argumentos = app.arguments().mid(1);
    if (argumentos.isEmpty()) {
        std::fputs(Ajuda, stderr);
        std::fputs(TabelaDeSaidas, stderr);
        return SaidaUso;
    }
    const QString nome = argumentos.takeFirst();
    const bool ajuda =
        nome == QLatin1String("--help") || nome == QLatin1String("-h") || nome == QLatin1String("help");
    const bool versao = nome == QLatin1String("--version");
    Comando comando = nullptr;
    for (const EntradaComando& c : Comandos)
        if (nome == QLatin1String(c.nome)) comando = c.executar;
    if (!ajuda && !versao && !comando) {
        EscreverErro(QStringLiteral("unknown command '%1' (see: vornbal --help)").arg(nome));
        return SaidaUso;
    }
    try {
        int saida = SaidaOk;
        if (ajuda)
            EscreverSaida(QByteArray(Ajuda) + TabelaDeSaidas);
        else if (versao)
            EscreverSaida("vornbal " VORNBAL_VERSION "\n");
        else
            saida = comando(argumentos);
        ConcluirSaida();
        return saida;
    } catch (const EUso& e) {
        EscreverErro(QString::fromUtf8(e.what()) + QStringLiteral(" (see: vornbal %1 --help)").arg(nome));
        return SaidaUso;
    } catch (const std::exception& e) {
        EscreverErro(MensagemDe(e));
        return SaidaErro;
    }
}
