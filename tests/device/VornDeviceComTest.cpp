// The device on a COM port of the Wine prefix linked to a pseudo-terminal, played by
// the Linux scale peer (BalancaPty.h): the overlapped one-byte read with its
// deadline, the interruption, the watch of the event loop, a hang-up, and the line
// settings as the pseudo-terminal got them.
#include "BalancaPty.h"
#include "CodigoDoErro.h"
#include "Eventos.h"
#include "PortasSeriais.h"
#include "VornDevice.h"
#include "VornErros.h"
#include "VornInterrupcao.h"
#include "VornVigia.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {
class DispositivoCom : public testing::Test {
protected:
    void SetUp() override {
        d.SetPorta(balanca.Caminho());
        ASSERT_EQ(d.DeviceType(), dtSerial);
    }
    TBalancaPty balanca;
    TVornDevice d;
};
} // namespace

TEST_F(DispositivoCom, ReadsByTerminatorByCountAndWhatCame) {
    d.Ativar();
    balanca.Enviar("00750\rresto");
    EXPECT_EQ(d.LeString(3000, 0, "\r"), QByteArray("00750"));
    EXPECT_EQ(d.LeString(3000, 5, QByteArray()), QByteArray("resto"));
    balanca.Enviar("abc");
    QByteArray veio;
    while (veio.size() < 3)
        veio += d.LeString(3000, 0, QByteArray());
    EXPECT_EQ(veio, QByteArray("abc"));
}

TEST_F(DispositivoCom, ARequestIsAnsweredOnTheSamePort) {
    balanca.Responder('\x05', {"\x02"
                               "012500\x03"});
    d.Ativar();
    d.EnviaByte(0x05);
    EXPECT_EQ(d.LeString(3000, 8, QByteArray()), QByteArray("\x02"
                                                            "012500\x03"));
    EXPECT_EQ(balanca.Pedidos(), 1);
}

TEST_F(DispositivoCom, SilenceUntilTheDeadlineIsTheSerialTimeout) {
    d.Ativar();
    EXPECT_EQ(CodigoDoErro([&] { d.LeString(300, 0, "\r"); }), TBlockSerial::ErroTempoEsgotado);
    // A listener's read: silence is no failure.
    EXPECT_EQ(d.Receber(100), QByteArray());
    balanca.Enviar("x"); // the port still reads after a cancelled wait
    EXPECT_EQ(d.LeString(3000, 1, QByteArray()), QByteArray("x"));
}

TEST_F(DispositivoCom, AnInterruptionEndsAWaitForDataAtOnce) {
    TVornInterrupcao interrupcao;
    d.SetInterrupcao(&interrupcao);
    d.Ativar();
    auto leitura = std::async(std::launch::async, [this] {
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
}

TEST_F(DispositivoCom, TheWatchWakesOnDataAndAHangUpIsAFailure) {
    d.Ativar();
    int avisos = 0;
    auto vigia = d.Vigiar([&] { ++avisos; });
    ASSERT_NE(vigia, nullptr);
    EXPECT_FALSE(RodarEventos(100, [&] { return avisos > 0; }));

    balanca.Enviar("00750\r");
    ASSERT_TRUE(RodarEventos(3000, [&] { return avisos > 0; }));
    EXPECT_FALSE(d.PortaFalhou());
    QByteArray veio;
    while (veio.size() < 6)
        veio += d.Receber(1000);
    EXPECT_EQ(veio, QByteArray("00750\r"));

    balanca.Desligar();
    EXPECT_TRUE(RodarEventos(3000, [&] { return d.PortaFalhou(); }));
    EXPECT_NE(CodigoDoErro([&] { d.Receber(100); }), 0); // a hung-up line is never silence
    vigia.reset();
    d.Desativar();
    EXPECT_FALSE(d.PortaFalhou());
}

// What the pseudo-terminal got through Wine from the DCB.  (Pseudo-terminals keep no
// parity and refuse 7 data bits: the mapping's table, ConfigDCBTest, covers those.)
// The port list opens every COM port there is, one another program reads too (Wine
// lets a second program open it): what waits on that line, either way, stays there.
TEST_F(DispositivoCom, ListingThePortsLeavesTheBytesWaitingOnAPortInUse) {
    d.Ativar();
    balanca.PararLeitura(true);
    d.EnviaByte(0x05);
    balanca.Enviar("abc");
    bool listada = false;
    for (const TPortaEncontrada& porta : ListarPortasSeriais())
        listada = listada || porta.Caminho == balanca.Caminho();
    EXPECT_TRUE(listada);
    balanca.PararLeitura(false);
    EXPECT_TRUE(balanca.EsperarRecebido(1, 3000));
    EXPECT_EQ(balanca.Recebido(), QByteArray("\x05"));
    EXPECT_EQ(d.LeString(3000, 3, QByteArray()), QByteArray("abc"));
}

TEST_F(DispositivoCom, TheLineGetsTheSettingsSet) {
    const struct {
        const char* params;
        const char* linha;
    } casos[] = {
        {"BAUD=9600", "9600 8 N 1 -"},
        {"BAUD=115200", "115200 8 N 1 -"},
        {"BAUD=2400 STOP=2", "2400 8 N 2 -"},
        {"HANDSHAKE=RTS/CTS", "9600 8 N 1 rtscts"},
        {"HANDSHAKE=XON/XOFF", "9600 8 N 1 xonxoff"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.params);
        d.SetParamsString(QString::fromLatin1(c.params));
        d.Ativar();
        EXPECT_EQ(balanca.Linha(), QByteArray(c.linha));
        d.Desativar();
    }
}

TEST(DispositivoComAusente, AMissingPortIsCodeTwo) {
    TVornDevice d;
    d.SetPorta(QStringLiteral("COM250"));
    EXPECT_EQ(CodigoDoErro([&] { d.Ativar(); }), 2);
    EXPECT_FALSE(d.Ativo());
}
