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
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
ESynaSerError Erro(int codigo) {
    return ESynaSerError(codigo, QString::fromLocal8Bit(std::strerror(codigo)));
}
} // namespace

TEST(FalhaPorta, EachCauseGetsItsRemedyAfterTheLayersMessage) {
    const TPseudoTerminal pty = AbrirPseudoTerminal();
    const QString p = pty.Caminho;
    const auto ferramenta = TVornQuemAbre::Ferramenta;
    const auto servico = TVornQuemAbre::Servico;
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

// The permission remedy names the cause that holds, from the node's owner, group and
// mode against the user's groups (the modes as ls shows them).
TEST(FalhaPorta, APermissionRefusalNamesTheNodesModeOrTheGroupTheUserLacks) {
    const QString p = QStringLiteral("/dev/ttyUSB0");
    const TVornNoPorta raiz0600{0, 0, S_IFCHR | 0600, "root", "root"};
    const TVornNoPorta dialout0660{0, 20, S_IFCHR | 0660, "root", "dialout"};
    const TVornNoPorta balanca0600{1001, 20, S_IFCHR | 0600, "scale", "dialout"};
    const TVornUsuarioPorta emDialout{999, "vornbal", {{999, "vornbal"}, {20, "dialout"}}};
    const TVornUsuarioPorta semDialout{999, "vornbal", {{999, "vornbal"}}};
    const QString usermod = QStringLiteral(
        "sudo usermod -aG dialout vornbal (then restart the program, whose groups are set when it starts)");
    const QString modo = QStringLiteral(
        ", so user vornbal may not read and write it: give it group dialout and mode 0660 (udev's own rules "
        "do so for serial adapters: sudo udevadm trigger /dev/ttyUSB0; for this node: sudo chgrp dialout "
        "/dev/ttyUSB0 && sudo chmod 0660 /dev/ttyUSB0)");
    const struct {
        const char* nome;
        TVornNoPorta no;
        TVornUsuarioPorta usuario;
        QString remedio;
    } casos[] = {
        {"in dialout, a node only root may open", raiz0600, emDialout,
         "/dev/ttyUSB0 is crw------- root root" + modo},
        {"without dialout, a node only root may open", raiz0600, semDialout,
         "/dev/ttyUSB0 is crw------- root root" + modo + ", and " + usermod},
        {"in the node's group, which the mode leaves out", balanca0600, emDialout,
         "/dev/ttyUSB0 is crw------- scale dialout" + modo},
        {"without the group the node gives", dialout0660, semDialout,
         "user vornbal needs group dialout to open it (/dev/ttyUSB0 is crw-rw---- root dialout): " + usermod},
        {"another group the node gives",
         {0, 5, S_IFCHR | 0660, "root", "uucp"},
         emDialout,
         "user vornbal needs group uucp to open it (/dev/ttyUSB0 is crw-rw---- root uucp): sudo usermod -aG "
         "uucp "
         "vornbal (then restart the program, whose groups are set when it starts)"},
        {"a mode that lets the user in", dialout0660, emDialout,
         "/dev/ttyUSB0 is crw-rw---- root dialout, which lets user vornbal in: something else refuses it (an "
         "AppArmor or SELinux rule, a container's device rules)"},
        {"the owner without write",
         {999, 999, S_IFCHR | 0460, "vornbal", "vornbal"},
         emDialout,
         "/dev/ttyUSB0 is cr--rw---- vornbal vornbal" + modo},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RemedioDePermissao(p, c.no, c.usuario), c.remedio) << c.nome;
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
