#include "VornCliEntrega.h"

#include "VornCliApoio.h"

// The service is not part of the Windows build yet.
int EntregarAoServico(char**) {
    EscreverErro(QStringLiteral("cannot serve: the service is not part of this Windows build"));
    return SaidaErro;
}
