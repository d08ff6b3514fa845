#include "VornCliEntrega.h"

#include "VornCliApoio.h"
#include "VornPrograma.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

int EntregarAoServico(char** argv) {
    const std::filesystem::path pasta = PastaDoPrograma();
    const std::filesystem::path instalado = (pasta / VORNBAL_SERVE_RELATIVO).lexically_normal();
    const std::filesystem::path construcao = pasta / "vornbal-serve";
    for (const std::filesystem::path& programa : {instalado, construcao}) {
        ::execv(programa.c_str(), argv);
        if (errno != ENOENT && errno != ENOTDIR) {
            EscreverErro(
                QStringLiteral("cannot run the service program %1: %2")
                    .arg(QString::fromStdString(programa), QString::fromLocal8Bit(std::strerror(errno))));
            return SaidaErro;
        }
    }
    EscreverErro(QStringLiteral("cannot serve: the service program is missing (looked for %1 and %2); "
                                "install the package vornbal again")
                     .arg(QString::fromStdString(instalado), QString::fromStdString(construcao)));
    return SaidaErro;
}
