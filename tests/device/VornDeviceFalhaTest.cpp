// The device's open descriptor and its "port failed" answer, on a real pseudo-terminal
// and real loopback connections: a watcher of the descriptor must be able to tell a
// scale that sent something from a line that is gone.
#include "BalancaPty.h"
#include "ServidorTcp.h"
#include "VornDevice.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {
using S = TServidorTcp;

// Waits up to three seconds for `condicao`.
bool Esperar(const std::function<bool()>& condicao) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!condicao()) {
        if (std::chrono::steady_clock::now() > limite) return false;
        QThread::msleep(2);
    }
    return true;
}

bool Legivel(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

QString PortaTcp(const S& servidor) {
    return QStringLiteral("TCP:127.0.0.1:%1").arg(servidor.Porta());
}
} // namespace

TEST(VornDeviceFalha, NoDescriptorForInactiveOrNonStreamPorts) {
    QTemporaryDir dir;
    TVornDevice d;
    d.SetPorta(dir.filePath(QStringLiteral("saida.txt")));
    EXPECT_EQ(d.Descritor(), -1);
    d.Ativar();
    EXPECT_EQ(d.Descritor(), -1);
    EXPECT_FALSE(d.PortaFalhou());
    d.Desativar();

    TBalancaPty balanca;
    d.SetPorta(balanca.Caminho());
    EXPECT_EQ(d.Descritor(), -1);
    EXPECT_FALSE(d.PortaFalhou());
}

TEST(VornDeviceFalha, SerialDescriptorWakesOnDataAndAHangUpIsAFailure) {
    TBalancaPty balanca;
    TVornDevice d;
    d.SetPorta(balanca.Caminho());
    d.Ativar();
    const int fd = d.Descritor();
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(Legivel(fd));
    EXPECT_FALSE(d.PortaFalhou());

    balanca.Enviar("00750\r");
    ASSERT_TRUE(Esperar([&] { return Legivel(fd); }));
    EXPECT_FALSE(d.PortaFalhou()); // bytes waiting are not a failure
    EXPECT_EQ(d.LeString(1000, 0, QByteArray()), QByteArray("00750\r"));
    EXPECT_FALSE(d.PortaFalhou());

    balanca.Desligar();
    ASSERT_TRUE(Esperar([&] { return d.PortaFalhou(); }));
    EXPECT_TRUE(Legivel(fd)); // the reason a watcher must ask: it stays readable
    d.Desativar();
    EXPECT_EQ(d.Descritor(), -1);
    EXPECT_FALSE(d.PortaFalhou());
}

TEST(VornDeviceFalha, TcpPeerCloseAndResetAreFailuresOnceWhatCameBeforeIsRead) {
    struct Caso {
        const char* nome;
        QList<S::TPasso> roteiro;
        QByteArray antes; // what the peer sent before leaving
    };
    const Caso casos[] = {
        {"close", {S::Fecha()}, {}},
        {"reset", {S::Reinicia()}, {}},
        // The frame is asked for once the activation's purge has passed; the close
        // follows it at once, often seen by the same wake-up.
        {"close after a frame", {S::Espera(1), S::Envia("00750\r"), S::Fecha()}, "00750\r"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        S servidor(c.roteiro);
        TVornDevice d;
        d.SetPorta(PortaTcp(servidor));
        d.Ativar();
        ASSERT_GE(d.Descritor(), 0);
        if (!c.antes.isEmpty()) {
            d.EnviaByte(5);
            ASSERT_TRUE(Esperar([&] { return d.BytesParaLer() > 0; }));
            EXPECT_FALSE(d.PortaFalhou());
            EXPECT_EQ(d.LeString(1000, 0, QByteArray()), c.antes);
        }
        EXPECT_TRUE(Esperar([&] { return d.PortaFalhou(); }));
        d.Desativar();
    }
}

// A peer that accepts and resets at once may have reset before the activation looks
// at its connection: the connection was made all the same, so the activation
// succeeds and the reset is the port's failure, whichever came first.
TEST(VornDeviceFalha, APeerResettingAtOnceIsAFailureOfTheOpenPortNotOfTheActivation) {
    S servidor({S::Reinicia()});
    for (int vez = 1; vez <= 50; ++vez) {
        SCOPED_TRACE(vez);
        TVornDevice d;
        d.SetPorta(PortaTcp(servidor));
        ASSERT_NO_THROW(d.Ativar());
        EXPECT_TRUE(Esperar([&] { return d.PortaFalhou(); }));
        d.Desativar();
    }
}

TEST(VornDeviceFalha, AnIdleTcpConnectionHasNotFailed) {
    S servidor;
    TVornDevice d;
    d.SetPorta(PortaTcp(servidor));
    d.Ativar();
    QThread::msleep(50);
    EXPECT_FALSE(Legivel(d.Descritor()));
    EXPECT_FALSE(d.PortaFalhou());
}

// A program that stops does not wait out a silent scale: once the interruption is
// readable, a read with a minute to go ends at once, on a serial and a TCP port alike.
TEST(VornDeviceFalha, AnInterruptionEndsAWaitForDataAtOnce) {
    TBalancaPty balanca;
    S servidor;
    for (const QString& porta : {balanca.Caminho(), PortaTcp(servidor)}) {
        SCOPED_TRACE(porta.toStdString());
        const int interrupcao = ::eventfd(0, EFD_CLOEXEC);
        ASSERT_GE(interrupcao, 0);
        TVornDevice d;
        d.SetInterrupcao(interrupcao);
        d.SetPorta(porta);
        d.Ativar();
        auto leitura = std::async(std::launch::async, [&d] {
            try {
                return d.LeString(60000, 0, "\r");
            } catch (const std::exception&) {
                return QByteArray();
            }
        });
        EXPECT_EQ(leitura.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
        ::eventfd_write(interrupcao, 1);
        ASSERT_EQ(leitura.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_TRUE(leitura.get().isEmpty());
        d.Desativar();
        ::close(interrupcao);
    }
}
