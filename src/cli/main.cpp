// vornbal: reads, monitors and simulates scales from a shell.
#include "VornCliApoio.h"
#include "VornCliComandos.h"
#include "VornCliEntrega.h"
#include "VornCliPrograma.h"

#include <cstdio>
#include <cstring>

namespace {

// This text and the Comandos table are separate, so a new command has to be added to both. The
// count of 18 models is plain text too and follows no list.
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

// Help that was asked for counts as success, so this returns SaidaOk; main shows the same two
// texts but returns SaidaUso when no command is given. Ajuda is wrapped in a QByteArray because +
// cannot join two C strings.
int ComandoAjuda(const QStringList&) {
    EscreverSaida(QByteArray(Ajuda) + TabelaDeSaidas);
    return SaidaOk;
}

// The compiler joins the adjacent strings, so VORNBAL_VERSION has to be a string literal.
int ComandoVersao(const QStringList&) {
    EscreverSaida("vornbal " VORNBAL_VERSION "\n");
    return SaidaOk;
}

// Ties one exact spelling of argv[1] to its function; several spellings may share a function, as
// --help, -h and help do.
struct EntradaComando {
    const char* nome;
    TComandoCli executar;
};
// `serve` is not here: the service program runs it (EntregarAoServico).
const EntradaComando Comandos[] = {
    {"models", ComandoModels}, {"ports", ComandoPorts},     {"interpret", ComandoInterpret},
    {"read", ComandoRead},     {"monitor", ComandoMonitor}, {"simulate", ComandoSimulate},
    {"sniff", ComandoSniff},   {"detect", ComandoDetect},   {"--help", ComandoAjuda},
    {"-h", ComandoAjuda},      {"help", ComandoAjuda},      {"--version", ComandoVersao},
};

} // namespace

// The command is looked for in argv[1] alone and must match in full, letter case included: "Read"
// ends as an unknown command.
int main(int argc, char** argv) {
    // The service runs in its own program, before anything of this one is set up.
    if (argc > 1 && std::strcmp(argv[1], "serve") == 0) return EntregarAoServico(argv);
    if (argc < 2) {
        std::fputs(Ajuda, stderr);
        std::fputs(TabelaDeSaidas, stderr);
        return SaidaUso;
    }
    const char* const nome = argv[1];
    for (const EntradaComando& c : Comandos)
        if (std::strcmp(nome, c.nome) == 0)
            return ExecutarComando(argc, argv, QString::fromUtf8(nome), c.executar);
    // An unmatched name is free text in the locale's encoding, whereas a matched one equals an
    // ASCII spelling of the table.
    EscreverErro(
        QStringLiteral("unknown command '%1' (see: vornbal --help)").arg(QString::fromLocal8Bit(nome)));
    return SaidaUso;
}
