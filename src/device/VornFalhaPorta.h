#pragma once
// Why a port could not be used, in one sentence that names the port, the cause and
// what to do about it.  The tool and the service both say it; the port layer's own
// message stays inside it, since the log and the window show that one.
#include <QList>
#include <QPair>
#include <QString>

#include <exception>

// Who meets the failure: the tool stops and says it plainly; the service keeps
// trying, so a missing port is one it waits for.
enum class TVornQuemAbre { Ferramenta, Servico };

// "PORT: <the layer's message>; <cause and remedy>" for the common causes: a port
// that does not exist, one the user may not open (group dialout), one another
// program holds (named when its lock names it) and a file that is not a serial
// port.  Any other failure keeps the layer's message after the port.
QString ExplicarFalhaPorta(const QString& porta, const std::exception& falha, TVornQuemAbre quem);

// What the service says while a serial path is missing: "waiting for PATH to appear".
QString AguardandoPorta(const QString& porta);

// The program holding the lock on the device at `caminho`, as "vornbal (pid 1234)",
// found in `locks` (the kernel's table of file locks, readable by every user) by the
// device's inode and named from /proc/PID/comm; empty when no lock names one.
QString QuemSeguraPorta(const QString& caminho, const QString& locks = QStringLiteral("/proc/locks"));

// A device node as the permission remedy weighs it: its owner, its group and its mode.
struct TVornNoPorta {
    uint Dono;
    uint Grupo;
    uint Modo; // st_mode
    QString NomeDono;
    QString NomeGrupo;
};

// The user that opens the port: its id and name and every group it is in (id, name).
struct TVornUsuarioPorta {
    uint Uid;
    QString Nome;
    QList<QPair<uint, QString>> Grupos;
};

// Why `usuario` may not open the node at `caminho`, and what to do: the group when the
// node's group may read and write it and the user lacks that group; when the node's
// mode lets neither the user nor its groups in ("crw------- root root"), giving the
// node group dialout (udev's own rules do so for serial adapters, chgrp and
// chmod for this one), the group too if the user lacks it; and when the mode lets the
// user in, that something else refuses it.  Pure.
QString RemedioDePermissao(const QString& caminho, const TVornNoPorta& no, const TVornUsuarioPorta& usuario);
