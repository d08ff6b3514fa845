// vornbal-serve: the scale service.  `vornbal serve` hands its command line over
// unchanged (exec), so argv[1] is "serve" and the options follow.
#include "VornCliApoio.h"
#include "VornCliComandos.h"
#include "VornCliPrograma.h"

#include <QtGlobal>

#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "serve") != 0) {
        EscreverErro(QStringLiteral("this program runs as vornbal serve (see: vornbal serve --help)"));
        return SaidaUso;
    }
    // The process keeps the name it was started under (exec renamed it after this
    // program's file): ps, the journal and a port's "held by vornbal (pid N)" say
    // what was run.
    const char* const barra = std::strrchr(argv[0], '/');
    ::prctl(PR_SET_NAME, barra ? barra + 1 : argv[0]);
    // Every thread, the main one and each scale's (which wakes for every frame), runs
    // Qt's own poll()-based event loop rather than GLib's, which does more on each
    // wake-up, and with which every reading a scale's thread hands over wakes the main
    // thread again.  Qt reads this as each thread's loop is made: before the
    // application object.
    qputenv("QT_NO_GLIB", "1");
    // Each scale holds a few descriptors (its port, its log, a watch), so a thousand
    // scales pass the usual soft limit of 1024: the service takes all the system allows.
    rlimit limite{};
    if (::getrlimit(RLIMIT_NOFILE, &limite) == 0 && limite.rlim_cur < limite.rlim_max) {
        limite.rlim_cur = limite.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limite);
    }
    return ExecutarComando(argc, argv, QStringLiteral("serve"), ComandoServe,
                           QStringLiteral("check changes with: vornbal serve --check"));
}
