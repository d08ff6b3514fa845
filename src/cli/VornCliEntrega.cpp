#include "VornCliEntrega.h"

#include "VornCliApoio.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

int EntregarAoServico(char** argv) {
    // The running executable as the kernel knows it: neither argv[0] nor PATH decides.
    std::error_code erro;
    const std::filesystem::path proprio = std::filesystem::read_symlink("/proc/self/exe", erro);
    // Without it (no /proc in a chroot or container) the candidates would be relative,
    // and a program planted beside the working folder would run.
    if (erro || !proprio.is_absolute()) {
        EscreverErro(
            QStringLiteral("cannot serve: this program's own path cannot be read from /proc/self/exe "
                           "(%1), so the service program cannot be found beside it; mount /proc")
                .arg(QString::fromLocal8Bit(erro ? erro.message().c_str() : "not absolute")));
        return SaidaErro;
    }
    const std::filesystem::path pasta = proprio.parent_path();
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
