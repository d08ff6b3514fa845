// The sentence a port failure becomes, for each cause, with the lock holder looked up
// in the kernel's real lock table on a real pseudo-terminal.
#include "VornFalhaPorta.h"
#include "PseudoTerminal.h"
#include "VornErros.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Builds the error from a code and the system's own text for it, without a real failed open. The
// expected sentences quote that text in English, so they need a locale in which strerror is not
// translated.
ESynaSerError Erro(int codigo) {
    return ESynaSerError(codigo, QString::fromLocal8Bit(std::strerror(codigo)));
}
// The effective user is the one whose permissions decide an open, so the permission sentence is
// expected to name that account.
QString Usuario() {
    return QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
}
} // namespace

TEST(FalhaPorta, EachCauseGetsItsRemedyAfterTheLayersMessage) {
    // The rows that use this path have a port that really exists, although their error codes are
    // made up.
    const TPseudoTerminal pty = AbrirPseudoTerminal();
    const QString p = pty.Caminho;
    // The same cause can read differently by who opens the port: for ENOENT the tool points to a
    // command that lists ports, while the service says it is waiting for the port to appear.
    const auto ferramenta = TVornQuemAbre::Ferramenta;
    const auto servico = TVornQuemAbre::Servico;
    // COM numbers start at 1 and ttyS numbers at 0, hence COM3 and /dev/ttyS2. Nobody locks the
    // terminal in this test, so EBUSY can only speak of another program, and EIO has no remedy to
    // add.
    struct Caso {
        QString porta;
        int codigo;
        TVornQuemAbre quem;
        QString frase;
    } casos[] = {
        {"/dev/ttyUSB9", ENOENT, ferramenta,
         "/dev/ttyUSB9: Communication error 2: No such file or directory; /dev/ttyUSB9 does not exist; "
         "`vornbal "
         "ports` lists the serial ports present"},
        {"/dev/ttyUSB9", ENOENT, servico,
         "/dev/ttyUSB9: Communication error 2: No such file or directory; waiting for /dev/ttyUSB9 to "
         "appear"},
        {"COM3", ENOENT, ferramenta,
         "COM3: Communication error 2: No such file or directory; COM3 means /dev/ttyS2 here, which does not "
         "exist; `vornbal ports` lists the serial ports present"},
        {p, EACCES, servico,
         QStringLiteral(
             "%1: Communication error 13: Permission denied; user %2 needs group dialout to open it (the "
             "vornbal package's udev rule gives serial adapters that group): sudo usermod -aG dialout %2")
             .arg(p, Usuario())},
        {p, EBUSY, ferramenta,
         QStringLiteral(
             "%1: Communication error 16: Device or resource busy; held by another program; `sudo fuser "
             "-v %1` shows which")
             .arg(p)},
        {"/dev/null", ENOTTY, ferramenta,
         "/dev/null: Communication error 25: Inappropriate ioctl for device; /dev/null is not a serial port"},
        {p, EIO, servico, p + QStringLiteral(": Communication error 5: Input/output error")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porta.toStdString() + " " + std::to_string(c.codigo));
        EXPECT_EQ(ExplicarFalhaPorta(c.porta, Erro(c.codigo), c.quem), c.frase);
    }
    // A failure that is not the serial layer's keeps its own text.
    EXPECT_EQ(
        ExplicarFalhaPorta(QStringLiteral("TCP:scale:4001"), EVornErro(QStringLiteral("Falhou")), servico),
        QStringLiteral("TCP:scale:4001: Falhou"));
}

TEST(FalhaPorta, ABusyPortNamesTheProcessHoldingItsLock) {
    const TPseudoTerminal pty = AbrirPseudoTerminal();
    // A separate open gives the lock its own open file description. O_NOCTTY keeps the terminal
    // from becoming the controlling terminal of the test process.
    const int fd = ::open(QFile::encodeName(pty.Caminho).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // LOCK_NB makes a lock already taken fail here instead of blocking the test.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // The kernel's name for this process ends in a newline, which is trimmed before the
    // comparison.
    QFile comm(QStringLiteral("/proc/self/comm"));
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    const QString nome = QString::fromLocal8Bit(comm.readAll().trimmed());
    EXPECT_EQ(QuemSeguraPorta(pty.Caminho), QStringLiteral("%1 (pid %2)").arg(nome).arg(::getpid()));
    EXPECT_EQ(ExplicarFalhaPorta(pty.Caminho, Erro(EBUSY), TVornQuemAbre::Ferramenta),
              QStringLiteral("%1: Communication error 16: Device or resource busy; held by %2 (pid %3)")
                  .arg(pty.Caminho, nome)
                  .arg(::getpid()));
    ::close(fd);
    // Closing the descriptor that took the lock releases it, so no holder is found even though the
    // terminal's own two descriptors are still open.
    EXPECT_EQ(QuemSeguraPorta(pty.Caminho), QString());
    ::close(pty.Mestre);
    ::close(pty.Escravo);
}
