#include "VornFalhaPorta.h"

#include "BlockSerial.h"
#include "VornApresentacao.h"
#include "VornErros.h"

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

// "crw-rw----", as ls shows a mode.
QString ModoComoLs(uint modo) {
    QString texto = S_ISCHR(modo)   ? QStringLiteral("c")
                    : S_ISDIR(modo) ? QStringLiteral("d")
                                    : QStringLiteral("-");
    const char* const letras = "rwx";
    for (int bit = 8; bit >= 0; --bit)
        texto += (modo & (1u << bit)) ? QLatin1Char(letras[(8 - bit) % 3]) : QLatin1Char('-');
    return texto;
}

QString RemedioDoNo(const QString& caminho) {
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0)
        return RemedioDePermissao(caminho, {0, 0, 0, QString(), QString()}, UsuarioEfetivo());
    return RemedioDePermissao(
        caminho, {st.st_uid, st.st_gid, st.st_mode, NomeDoUsuario(st.st_uid), NomeDoGrupo(st.st_gid)},
        UsuarioEfetivo());
}

QString Remedio(int codigo, const QString& porta, const QString& caminho, TVornQuemAbre quem) {
    switch (codigo) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        if (quem == TVornQuemAbre::Servico) return AguardandoPorta(caminho);
        return caminho == porta
                   ? QStringLiteral("%1 does not exist; `vornbal ports` lists the serial ports present")
                         .arg(caminho)
                   : QStringLiteral(
                         "%1 means %2 here, which does not exist; `vornbal ports` lists the serial "
                         "ports present")
                         .arg(porta, caminho);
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

} // namespace

QString RemedioDePermissao(const QString& caminho, const TVornNoPorta& no, const TVornUsuarioPorta& usuario) {
    const auto temGrupo = [&](uint gid) {
        return std::any_of(usuario.Grupos.begin(), usuario.Grupos.end(),
                           [gid](const auto& g) { return g.first == gid; });
    };
    const QString dialout = QStringLiteral("dialout");
    const bool emDialout = std::any_of(usuario.Grupos.begin(), usuario.Grupos.end(),
                                       [&](const auto& g) { return g.second == dialout; });
    const auto precisaDoGrupo = [&](const QString& grupo) {
        return QStringLiteral(
                   "sudo usermod -aG %1 %2 (then restart the program, whose groups are set when it "
                   "starts)")
            .arg(grupo, usuario.Nome);
    };
    if (no.NomeGrupo.isEmpty()) // the node could not be looked at
        return emDialout ? QString()
                         : QStringLiteral("user %1 needs group dialout to open it: %2")
                               .arg(usuario.Nome, precisaDoGrupo(dialout));
    const QString descricao =
        QStringLiteral("%1 is %2 %3 %4").arg(caminho, ModoComoLs(no.Modo), no.NomeDono, no.NomeGrupo);
    const bool dono = usuario.Uid == no.Dono;
    const bool noGrupo = temGrupo(no.Grupo);
    const uint rw = dono ? 0600u : noGrupo ? 0060u : 0006u;
    if ((no.Modo & rw) == rw)
        return descricao +
               QStringLiteral(", which lets user %1 in: something else refuses it (an AppArmor or "
                              "SELinux rule, a container's device rules)")
                   .arg(usuario.Nome);
    if (!dono && (no.Modo & 0060u) == 0060u)
        return QStringLiteral("user %1 needs group %2 to open it (%3): %4")
            .arg(usuario.Nome, no.NomeGrupo, descricao, precisaDoGrupo(no.NomeGrupo));
    // The mode is the cause: neither the user nor any group of its may read and write.
    QString remedio =
        descricao +
        QStringLiteral(", so user %1 may not read and write it: give it group dialout and mode 0660 "
                       "(udev's own rules do so for serial adapters: sudo udevadm trigger %2; for "
                       "this node: sudo chgrp dialout %2 && sudo chmod 0660 %2)")
            .arg(usuario.Nome, caminho);
    if (!emDialout) remedio += QStringLiteral(", and ") + precisaDoGrupo(dialout);
    return remedio;
}

QString ExplicarFalhaPorta(const QString& porta, const std::exception& falha, TVornQuemAbre quem) {
    const auto* erroPorta = dynamic_cast<const ESynaSerError*>(&falha);
    const QString caminho = erroPorta ? TBlockSerial::CaminhoDaPorta(porta) : porta;
    QString frase = porta + QStringLiteral(": ") + MensagemDe(falha);
    const QString remedio = erroPorta ? Remedio(erroPorta->ErrorCode, porta, caminho, quem) : QString();
    if (!remedio.isEmpty()) frase += QStringLiteral("; ") + remedio;
    return frase;
}

QString AguardandoPorta(const QString& porta) {
    return QStringLiteral("waiting for %1 to appear").arg(porta);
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
