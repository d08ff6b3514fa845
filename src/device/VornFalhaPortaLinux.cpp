#include "VornRemedioPorta.h"

#include "BlockSerial.h"
#include "VornFalhaPorta.h"

#include <QFile>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

QString UsuarioEfetivo() {
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::geteuid());
}

} // namespace

QString CaminhoMostrado(const QString& porta) {
    return TBlockSerial::CaminhoDaPorta(porta);
}

bool PortaInexistente(int codigo) {
    return codigo == ENOENT || codigo == ENODEV || codigo == ENXIO;
}

QString RemedioPorta(int codigo, const QString& caminho) {
    switch (codigo) {
    case EACCES:
    case EPERM:
        return QStringLiteral("user %1 needs group dialout to open it (the vornbal package's udev rule "
                              "gives serial adapters that group): sudo usermod -aG dialout %1")
            .arg(UsuarioEfetivo());
    case EBUSY: {
        const QString dono = QuemSeguraPorta(caminho);
        if (!dono.isEmpty()) return QStringLiteral("held by %1").arg(dono);
        return QStringLiteral("held by another program; `sudo fuser -v %1` shows which").arg(caminho);
    }
    case ENOTTY:
        return QStringLiteral("%1 is not a serial port").arg(caminho);
    default:
        return QString();
    }
}

QString QuemSeguraPorta(const QString& caminho, const QString& locks) {
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0) return QString();
    // A line: "1: FLOCK  ADVISORY  WRITE 1234 00:05:567 0 EOF"; the file is named by
    // the device its file system lives on (major:minor in hex) and its inode.
    const QByteArray arquivo = QStringLiteral("%1:%2:%3")
                                   .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                                   .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                                   .arg(quint64(st.st_ino))
                                   .toLatin1();
    QFile tabela(locks);
    if (!tabela.open(QIODevice::ReadOnly)) return QString();
    for (const QByteArray& linha : tabela.readAll().split('\n')) {
        const QList<QByteArray> campos = linha.simplified().split(' ');
        // An entry waiting for the lock ("1: -> FLOCK ...") is not its holder.
        if (campos.size() < 6 || campos[1] == "->" || campos[5] != arquivo) continue;
        bool ok = false;
        const qint64 pid = campos[4].toLongLong(&ok);
        if (!ok || pid <= 0) continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        const QByteArray nome = comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
        return QStringLiteral("%1 (pid %2)")
            .arg(nome.isEmpty() ? QStringLiteral("process") : QString::fromLocal8Bit(nome))
            .arg(pid);
    }
    return QString();
}
