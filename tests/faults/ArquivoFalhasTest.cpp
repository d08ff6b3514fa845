// A path given as a port: a file port only ever replaces a regular file.  Links,
// FIFOs, sockets, folders and device nodes under a file-port name (or a parallel
// port name that is no LPTn) are refused untouched, and a link to a terminal is a
// serial port wherever it lives.  Everything is made in a temporary folder.
#include "ApoioFalhas.h"
#include "Arquivo.h"
#include "BalancaPty.h"
#include "MensagemDoErro.h"
#include "VornBAL.h"
#include "VornDevice.h"
#include "VornErros.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
QByteArray Nome(const QString& caminho) {
    return QFile::encodeName(caminho);
}

// The type bits of what is at `caminho` (the link itself, not what it points at).
mode_t Tipo(const QString& caminho) {
    struct stat st {};
    return ::lstat(Nome(caminho).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// A Unix socket bound at `caminho`; the descriptor stays open with the test.
int Socket(const QString& caminho) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray c = Nome(caminho);
    std::memcpy(a.sun_path, c.constData(), std::min(size_t(c.size()), sizeof a.sun_path - 1));
    return ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? fd : -1;
}

// Restores the current folder.
struct TPastaAtual {
    QString antes = QDir::currentPath();
    ~TPastaAtual() { QDir::setCurrent(antes); }
};
} // namespace

TEST(FalhaArquivo, WhatIsNoRegularFileIsRefusedAndLeftAsItWas) {
    QTemporaryDir pasta;
    const TPastaAtual atual;
    ASSERT_TRUE(QDir::setCurrent(pasta.path()));
    const auto em = [&](const char* nome) { return pasta.filePath(QString::fromLatin1(nome)); };

    QFile alvo(em("alvo.dat"));
    ASSERT_TRUE(alvo.open(QIODevice::WriteOnly));
    alvo.write("dados do usuario");
    alvo.close();
    ASSERT_EQ(::symlink(Nome(em("alvo.dat")).constData(), Nome(em("link.txt")).constData()), 0);
    ASSERT_EQ(::symlink(Nome(em("nada.dat")).constData(), Nome(em("morto.txt")).constData()), 0);
    ASSERT_EQ(::symlink(Nome(em("alvo.dat")).constData(), Nome(em("LPT0")).constData()), 0);
    ASSERT_EQ(::mkfifo(Nome(em("fifo.txt")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(Nome(em("LPT7X")).constData(), 0600), 0);
    const int socket = Socket(em("socket.txt"));
    ASSERT_GE(socket, 0);
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("pasta.txt")));
    // A device node like /dev/null (only a privileged process may make one).
    const bool comNo = ::mknod(Nome(em("null.txt")).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (!comNo && std::getenv("CI")) ADD_FAILURE() << "cannot make a device node: " << std::strerror(errno);

    const struct {
        QString porta;
        QString caminho;
        const char* natureza;
    } casos[] = {
        {em("link.txt"), em("link.txt"), "um link simbólico"},
        {"FILE:" + em("link.txt"), em("link.txt"), "um link simbólico"},
        {em("morto.txt"), em("morto.txt"), "um link simbólico"},
        {em("fifo.txt"), em("fifo.txt"), "um FIFO"},
        {em("socket.txt"), em("socket.txt"), "um socket"},
        {em("pasta.txt"), em("pasta.txt"), "uma pasta"},
        {"FILE:" + em("null.txt"), em("null.txt"), "um dispositivo"},
        // Parallel port names that are no LPTn are paths in the current folder.
        {QStringLiteral("lpt0"), em("LPT0"), "um link simbólico"},
        {QStringLiteral("LPT7X"), em("LPT7X"), "um FIFO"},
    };
    for (const auto& caso : casos) {
        if (caso.caminho == em("null.txt") && !comNo) continue;
        SCOPED_TRACE(caso.porta.toStdString());
        const mode_t antes = Tipo(caso.caminho);
        TVornDevice device;
        device.SetPorta(caso.porta);
        ASSERT_TRUE(device.DeviceType() == dtFile || device.DeviceType() == dtParallel);
        const QString recusa = QStringLiteral("A porta %1 é %2, não um arquivo comum")
                                   .arg(device.Porta(), QString::fromUtf8(caso.natureza));
        EXPECT_EQ(MensagemDoErro([&] { device.Ativar(); }), recusa);
        EXPECT_FALSE(device.Ativo());
        EXPECT_EQ(MensagemDoErro([&] { device.EnviaString("\x05"); }), recusa);
        EXPECT_EQ(Tipo(caso.caminho), antes);
    }
    EXPECT_EQ(LerArquivo(em("alvo.dat")), QByteArray("dados do usuario"));
    EXPECT_EQ(Tipo(em("nada.dat")), mode_t(0));
    ::close(socket);
}

TEST(FalhaArquivo, ARegularFileIsStillReplacedAndAMissingOneCreated) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("saida.txt"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
    f.close();
    for (const QString& nome : {arquivo, pasta.filePath(QStringLiteral("nova.txt"))}) {
        SCOPED_TRACE(nome.toStdString());
        TVornDevice device;
        device.SetPorta(nome);
        device.Ativar();
        EXPECT_EQ(Tipo(nome), mode_t(S_IFREG));
        EXPECT_EQ(LerArquivo(nome), QByteArray());
        device.EnviaString("ABC");
        EXPECT_EQ(LerArquivo(nome), QByteArray("ABC"));
    }
}

TEST(FalhaArquivo, ALinkToATerminalIsASerialPortWhereverItLives) {
    QTemporaryDir pasta;
    TBalancaPty balanca;
    balanca.Responder('\x05', {QByteArray("\x02"
                                          "001250\r")});
    const QString link = pasta.filePath(QStringLiteral("ttyV0"));
    ASSERT_EQ(::symlink(Nome(balanca.Caminho()).constData(), Nome(link).constData()), 0);

    TVornBAL bal;
    bal.SetModelo(balToledo);
    bal.SetPorta(link);
    EXPECT_EQ(bal.Device()->DeviceType(), dtSerial);
    bal.Ativar();
    // The read ends as the reply's CR arrives; the long deadline only spares a loaded
    // sanitizer build a -9 for a reply that was on its way.
    EXPECT_EQ(bal.LePeso(20000), 1.25);
    bal.Desativar();
    EXPECT_EQ(Tipo(link), mode_t(S_IFLNK));
    EXPECT_EQ(QFile::symLinkTarget(link), balanca.Caminho());
}
