// vornbal-serve: the scale service.  `vornbal serve` hands its command line over
// unchanged (exec on Linux, a child process on Windows), so argv[1] is "serve" and the
// options follow.
#include "VornCliApoio.h"
#include "VornCliComandos.h"
#include "VornCliPrograma.h"
#include "VornServeSistema.h"

#include <QtGlobal>

#include <cstring>

namespace {
int Servir(int argc, char** argv) {
    return ExecutarComando(argc, argv, QStringLiteral("serve"), ComandoServe,
                           QStringLiteral("check changes with: vornbal serve --check"));
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "serve") != 0) {
        EscreverErro(QStringLiteral("this program runs as vornbal serve (see: vornbal serve --help)"));
        return SaidaUso;
    }
    // Every thread, the main one and each scale's (which wakes for every frame), runs
    // Qt's own poll()-based event loop rather than GLib's, which does more on each
    // wake-up, and with which every reading a scale's thread hands over wakes the main
    // thread again.  Qt reads this as each thread's loop is made: before the
    // application object.
    qputenv("QT_NO_GLIB", "1");
    return ServirNoSistema(argc, argv, Servir);
}
