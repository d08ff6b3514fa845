// A scale that drips one byte every 50 ms and never completes what the read waits for
// (the count, or the terminator): the read ends at its time-out, counted from the call,
// with the layer's time-out error, on a serial port and on TCP alike.
#include "ApoioFalhas.h"
#include "CodigoDoErro.h"
#include "ServidorTcp.h"
#include "VornDevice.h"
#include "VornErros.h"

#include <gtest/gtest.h>

namespace {
QList<TServidorTcp::TPasso> Gotejar(int bytes, int intervaloMs) {
    QList<TServidorTcp::TPasso> roteiro;
    for (int i = 0; i < bytes; ++i)
        roteiro << TServidorTcp::Envia("x") << TServidorTcp::Pausa(intervaloMs);
    return roteiro;
}
} // namespace

TEST(FalhaPrazo, ADrippingScaleCannotKeepAReadPastItsTimeOut) {
    // Some twenty drips long, and far shorter than the 10 s a counted read's 200 bytes
    // take to drip.
    constexpr int Prazo = 1200;
    const struct {
        const char* nome;
        bool tcp;
        int numBytes;
        QByteArray terminador;
    } casos[] = {
        {"serial, terminated", false, 0, "\r"},
        {"serial, counted", false, 200, {}},
        {"tcp, terminated", true, 0, "\r"},
        {"tcp, counted", true, 200, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::unique_ptr<TRuidoPty> pty;
        std::unique_ptr<TServidorTcp> servidor;
        TVornDevice device;
        if (caso.tcp) {
            servidor = std::make_unique<TServidorTcp>(Gotejar(200, 50));
            device.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(servidor->Porta()));
        } else {
            pty = std::make_unique<TRuidoPty>('\r', 1, 50);
            device.SetPorta(pty->Caminho());
        }
        device.Ativar();
        TCronometro relogio;
        EXPECT_EQ(CodigoDoErro([&] { device.LeString(Prazo, caso.numBytes, caso.terminador); }),
                  caso.tcp ? 10060 : 9997);
        // Bytes kept coming the whole time: only the call's own deadline ended it.
        EXPECT_GE(relogio.Ms(), Prazo - 50);
        EXPECT_LT(relogio.Ms(), Prazo + 5000);
        device.Desativar();
    }
}
