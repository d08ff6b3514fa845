#include "VornServeSistema.h"

#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>

int ServirNoSistema(int argc, char** argv, int (*servir)(int argc, char** argv)) {
    // The process keeps the name it was started under (exec renamed it after this
    // program's file): ps, the journal and a port's "held by vornbal (pid N)" say
    // what was run.
    const char* const barra = std::strrchr(argv[0], '/');
    ::prctl(PR_SET_NAME, barra ? barra + 1 : argv[0]);
    // Each scale holds a few descriptors (its port, its log, a watch), so a thousand
    // scales pass the usual soft limit of 1024: the service takes all the system allows.
    rlimit limite{};
    if (::getrlimit(RLIMIT_NOFILE, &limite) == 0 && limite.rlim_cur < limite.rlim_max) {
        limite.rlim_cur = limite.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limite);
    }
    return servir(argc, argv);
}
