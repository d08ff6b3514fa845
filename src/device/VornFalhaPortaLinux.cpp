#include "VornRemedioPorta.h"

#include "BlockSerial.h"
#include "VornApresentacao.h"
#include "VornFalhaPorta.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

QString NomeDoUsuario(uid_t uid) {
    const passwd* pw = ::getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

QString NomeDoGrupo(gid_t gid) {
    const group* gr = ::getgrgid(gid);
    return gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(gid);
}

// The process's own rights: its effective user and every group it runs with (a group
// given to the user since it started is not among them).
TVornUsuarioPorta UsuarioEfetivo() {
    TVornUsuarioPorta u{::geteuid(), NomeDoUsuario(::geteuid()), {}};
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> grupos(size_t(std::max(n, 0)));
    const int lidos = n > 0 ? ::getgroups(n, grupos.data()) : 0;
    grupos.resize(size_t(std::max(lidos, 0)));
    grupos.push_back(::getegid());
    for (const gid_t g : grupos)
        if (std::none_of(u.Grupos.begin(), u.Grupos.end(), [g](const auto& p) { return p.first == g; }))
            u.Grupos.append({g, NomeDoGrupo(g)});
    return u;
}

QString RemedioDoNo(const QString& caminho) {
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0)
        return RemedioDePermissao(caminho, {0, 0, 0, QString(), QString()}, UsuarioEfetivo());
    return RemedioDePermissao(
        caminho, {st.st_uid, st.st_gid, st.st_mode, NomeDoUsuario(st.st_uid), NomeDoGrupo(st.st_gid)},
        UsuarioEfetivo());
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
        return RemedioDoNo(caminho);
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
        QByteArray nome = comm.open(QIODevice::ReadOnly) ? comm.readAll() : QByteArray();
        if (nome.endsWith('\n')) nome.chop(1);
        // The holder chose its name: its control characters are shown as codes.
        return QStringLiteral("%1 (pid %2)")
            .arg(nome.isEmpty() ? QStringLiteral("process") : EscaparControles(QString::fromLocal8Bit(nome)))
            .arg(pid);
    }
    return QString();
}
