#include "VornSaidaArquivo.h"

#include "VornErros.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {
[[noreturn]] void ErroES(int erro, const QString& caminho) {
    throw EVornErro(QStringLiteral("Erro de E/S %1 em %2: %3")
                        .arg(erro)
                        .arg(caminho, QString::fromLocal8Bit(std::strerror(erro))));
}

// 0 when every byte went out, else the errno of the failed write.
int EscreverTudo(int fd, const char* p, qsizetype n) {
    while (n > 0) {
        const ssize_t k = ::write(fd, p, size_t(n));
        if (k < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += k;
        n -= k;
    }
    return 0;
}

void Gravar(const QString& caminho, const QByteArray& dados, int modo, int pedaco, int intervaloMs) {
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CLOEXEC | modo, 0666);
    if (fd < 0) ErroES(errno, caminho);

    const qsizetype n = pedaco > 0 ? pedaco : dados.size();
    int erro = 0;
    for (qsizetype pos = 0; pos < dados.size() && erro == 0; pos += n) {
        erro = EscreverTudo(fd, dados.constData() + pos, qMin(n, dados.size() - pos));
        if (erro == 0 && intervaloMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(intervaloMs));
    }
    // Linux releases the descriptor even when close reports EINTR.
    if (::close(fd) != 0 && erro == 0 && errno != EINTR) erro = errno;
    if (erro != 0) ErroES(erro, caminho);
}
} // namespace

QString CaminhoSaida(const QString& Porta) {
    if (Porta.left(5).toUpper() == QLatin1String("FILE:")) return Porta.mid(5);
    static const QRegularExpression lpt(QStringLiteral("^LPT([0-9]{1,9})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = lpt.match(Porta);
    if (m.hasMatch() && m.captured(1).toInt() >= 1)
        return QStringLiteral("/dev/lp%1").arg(m.captured(1).toInt() - 1);
    return Porta;
}

// A device is never created: a missing one is an error, not a regular file in /dev.
// Truncation means nothing to a character device and empties a plain file given as one.
constexpr int ModoDispositivo = O_TRUNC;

void GravarSaida(const QString& caminho, const QByteArray& dados, bool dispositivo, int pedaco,
                 int intervaloMs) {
    Gravar(caminho, dados, dispositivo ? ModoDispositivo : O_CREAT | O_APPEND, pedaco, intervaloMs);
}

void IniciarSaida(const QString& caminho, bool dispositivo) {
    if (dispositivo) {
        Gravar(caminho, QByteArray(), ModoDispositivo, 0, 0);
        return;
    }
    // A new file: removed first (a fresh file even where the old one was read-only),
    // and truncated in case removing was not allowed.
    ::unlink(QFile::encodeName(caminho).constData());
    Gravar(caminho, QByteArray(), O_CREAT | O_TRUNC, 0, 0);
}
