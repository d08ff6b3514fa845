// vornbal-serve: the scale service.  `vornbal serve` hands its command line over
// unchanged (exec), so argv[1] is "serve" and the options follow.
#include "VornCliApoio.h"
#include "VornCliComandos.h"
#include "VornCliPrograma.h"

#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "serve") != 0) {
        EscreverErro(QStringLiteral("this program runs as vornbal serve (see: vornbal serve --help)"));
        return SaidaUso;
    }
    return ExecutarComando(argc, argv, QStringLiteral("serve"), ComandoServe);
}
