// The device's watch of an open port and its "port failed" answer, on a real
// pseudo-terminal and real loopback connections: a watcher must be able to tell a
// scale that sent something from a line that is gone.
#include "BalancaPty.h"
#include "ServidorTcp.h"
#include "VornDevice.h"
#include "VornInterrupcao.h"
#include "VornVigia.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

namespace {
using S = TServidorTcp;

// Waits up to `ms` for `condicao`, running the thread's events meanwhile (the watches).
bool Esperar(const std::function<bool()>& condicao, int ms = 3000) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condicao()) {
        if (std::chrono::steady_clock::now() > limite) return false;
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return true;
}

// Whether the watch woke within `ms`, counting from zero.
bool Acordou(int& avisos, int ms) {
    avisos = 0;
    return Esperar([&] { return avisos > 0; }, ms);
}

QString PortaTcp(const S& servidor) {
    return QStringLiteral("TCP:127.0.0.1:%1").arg(servidor.Porta());
}
} // namespace

TEST(VornDeviceFalha, NoWatchForInactiveOrNonStreamPorts) {
    QTemporaryDir dir;
    TVornDevice d;
    d.SetPorta(dir.filePath(QStringLiteral("saida.txt")));
    EXPECT_EQ(d.Vigiar([] {}), nullptr);
    d.Ativar();
    EXPECT_EQ(d.Vigiar([] {}), nullptr);
    EXPECT_FALSE(d.PortaFalhou());
    d.Desativar();

    TBalancaPty balanca;
    d.SetPorta(balanca.Caminho());
    EXPECT_EQ(d.Vigiar([] {}), nullptr);
    EXPECT_FALSE(d.PortaFalhou());
}

TEST(VornDeviceFalha, SerialWatchWakesOnDataAndAHangUpIsAFailure) {
    TBalancaPty balanca;
    TVornDevice d;
    d.SetPorta(balanca.Caminho());
    d.Ativar();
    int avisos = 0;
    auto vigia = d.Vigiar([&] { ++avisos; });
    ASSERT_NE(vigia, nullptr);
    EXPECT_FALSE(Acordou(avisos, 50));
    EXPECT_FALSE(d.PortaFalhou());

    balanca.Enviar("00750\r");
    ASSERT_TRUE(Acordou(avisos, 3000));
    EXPECT_FALSE(d.PortaFalhou()); // bytes waiting are not a failure
    EXPECT_EQ(d.LeString(1000, 0, QByteArray()), QByteArray("00750\r"));
    EXPECT_FALSE(d.PortaFalhou());

    balanca.Desligar();
    ASSERT_TRUE(Esperar([&] { return d.PortaFalhou(); }));
    EXPECT_TRUE(Acordou(avisos, 1000)); // the reason a watcher must ask: it keeps waking
    vigia.reset();
    d.Desativar();
    EXPECT_EQ(d.Vigiar([] {}), nullptr);
    EXPECT_FALSE(d.PortaFalhou());
}

// One thread's loop watches many ports, each waking its own watch alone.
TEST(VornDeviceFalha, OneLoopWatchesManyPorts) {
    TBalancaPty balancas[3];
    TVornDevice d[3];
    int avisos[3] = {};
    std::unique_ptr<TVornVigia> vigias[3];
    for (int i = 0; i < 3; ++i) {
        d[i].SetPorta(balancas[i].Caminho());
        d[i].Ativar();
        vigias[i] = d[i].Vigiar([&avisos, i] { ++avisos[i]; });
    }
    balancas[1].Enviar("x");
    ASSERT_TRUE(Acordou(avisos[1], 3000));
    EXPECT_EQ(avisos[0] + avisos[2], 0);
    EXPECT_EQ(d[1].Receber(100), QByteArray("x"));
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
        ASSERT_NE(d.Vigiar([] {}), nullptr);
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
    int avisos = 0;
    auto vigia = d.Vigiar([&] { ++avisos; });
    EXPECT_FALSE(Acordou(avisos, 50));
    EXPECT_FALSE(d.PortaFalhou());
}

// A program that stops does not wait out a silent scale: once the interruption is
// set, a read with a minute to go ends at once, on a serial and a TCP port alike.
TEST(VornDeviceFalha, AnInterruptionEndsAWaitForDataAtOnce) {
    TBalancaPty balanca;
    S servidor;
    for (const QString& porta : {balanca.Caminho(), PortaTcp(servidor)}) {
        SCOPED_TRACE(porta.toStdString());
        TVornInterrupcao interrupcao;
        TVornDevice d;
        d.SetInterrupcao(&interrupcao);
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
        interrupcao.Sinalizar();
        ASSERT_EQ(leitura.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_TRUE(leitura.get().isEmpty());
        d.Desativar();
    }
}
