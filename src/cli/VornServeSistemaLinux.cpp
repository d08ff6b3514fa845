#include "VornServeSistema.h"

#include <cstring>
#include <sys/prctl.h>

int ServirNoSistema(int argc, char** argv, int (*servir)(int argc, char** argv)) {
    // The process keeps the name it was started under (exec renamed it after this
    // program's file): ps, the journal and a port's "held by vornbal (pid N)" say
    // what was run.
    const char* const barra = std::strrchr(argv[0], '/');
    ::prctl(PR_SET_NAME, barra ? barra + 1 : argv[0]);
    return servir(argc, argv);
}
