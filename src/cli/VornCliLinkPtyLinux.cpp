#include "VornCliLinkPty.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

void CriarLinkPty(const QString& caminho, const QString& alvo) {
    const QByteArray nome = QFile::encodeName(caminho);
    struct stat st {};
    if (::lstat(nome.constData(), &st) == 0 && !S_ISLNK(st.st_mode))
        throw std::runtime_error(
            QStringLiteral("--link: %1 exists and is not a link").arg(caminho).toStdString());
    const QByteArray temporario = nome + ".vornbal-" + QByteArray::number(::getpid());
    if (::symlink(QFile::encodeName(alvo).constData(), temporario.constData()) != 0 ||
        ::rename(temporario.constData(), nome.constData()) != 0) {
        const int erro = errno;
        ::unlink(temporario.constData());
        throw std::runtime_error(QStringLiteral("--link: cannot create %1: %2")
                                     .arg(caminho, QString::fromLocal8Bit(std::strerror(erro)))
                                     .toStdString());
    }
}

void RemoverLinkPty(const QString& caminho, const QString& alvo) {
    if (QFileInfo(caminho).symLinkTarget() == QFileInfo(alvo).absoluteFilePath())
        ::unlink(QFile::encodeName(caminho).constData());
}
