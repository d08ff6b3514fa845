#pragma once
// Why a port could not be used, in one sentence that names the port, the cause and
// what to do about it.  The tool and the service both say it; the port layer's own
// message stays inside it, since the log and the window show that one.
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
