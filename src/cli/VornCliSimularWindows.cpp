#include "VornCliApoio.h"
#include "VornCliComandos.h"

// The simulator's endpoint is POSIX throughout; on Windows a scale is simulated by
// the Linux build for now.
int ComandoSimulate(const QStringList& argumentos) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Not part of this Windows build: play the scale with the Linux vornbal, as\n"
        "vornbal simulate --model MODEL --link WINEPREFIX/dosdevices/comN, and read COMn here."));
    if (!AnalisarComando(p, QStringLiteral("simulate"), argumentos, QString())) return SaidaOk;
    EscreverErro(QStringLiteral("cannot simulate: the simulator is not part of this Windows build"));
    return SaidaErro;
}
