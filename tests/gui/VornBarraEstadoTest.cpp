// The status line's texts, read off a device set up as the window sets it up.
#include "VornBarraEstado.h"
#include "VornDevice.h"

#include <QTime>

#include <gtest/gtest.h>

namespace {

TEST(BarraEstado, LineSettingsReadAsSpeedDataParityStopAndHandshake) {
    struct Caso {
        int baud, data;
        TVornSerialParity paridade;
        // A plain int, which lets the last row pass a bare 3 beside the named stop-bit values.
        int parada;
        TVornHandShake controle;
        const char* texto;
    };
    const Caso casos[] = {
        {9600, 8, pNone, s1, hsNenhum, "9600 8N1"},
        {4800, 7, pEven, s2, hsRTS_CTS, "4800 7E2 RTS/CTS"},
        {110, 5, pOdd, s1eMeio, hsXON_XOFF, "110 5O1.5 XON/XOFF"},
        {57600, 6, pMark, s1, hsDTR_DSR, "57600 6M1 DTR/DSR"},
        {2400, 8, pSpace, 3, hsNenhum, "2400 8S1"}, // the list's empty stop-bits item: one stop bit
    };
    for (const Caso& c : casos) {
        // A fresh device for each row, so no setting carries over from the row before.
        TVornDevice d;
        d.SetBaud(c.baud);
        d.SetData(c.data);
        d.SetParity(c.paridade);
        d.SetStop(c.parada);
        d.SetHandShake(c.controle);
        EXPECT_EQ(TVornBarraEstado::ConfiguracaoDaLinha(d), QLatin1String(c.texto)) << c.texto;
    }
}

TEST(BarraEstado, ActiveLineNamesThePortTheLinuxDeviceOfACOMNameAndTheDescription) {
    // One bar serves every row below, so each MostrarAtivo has to replace the whole text: the FTDI
    // description of the second row must be gone in the third.
    TVornBarraEstado barra(nullptr);
    EXPECT_EQ(barra.TextoConexao(), QStringLiteral("Inativo"));
    struct Caso {
        const char* porta;
        const char* descricao;
        const char* texto;
    };
    const Caso casos[] = {
        {"COM1", "", "Ativo: COM1 (/dev/ttyS0) 9600 8N1"},
        {"/dev/ttyUSB0", "FTDI FT232R USB UART (0403:6001)",
         "Ativo: /dev/ttyUSB0 9600 8N1 — FTDI FT232R USB UART (0403:6001)"},
        // Line settings mean nothing to a socket or a file.
        {"TCP:192.168.0.20:4001", "", "Ativo: TCP:192.168.0.20:4001"},
        {"saida/pesos.txt", "", "Ativo: saida/pesos.txt"},
    };
    for (const Caso& c : casos) {
        // Only the port is set here, so the 9600 8N1 in the expected texts is what a device shows
        // before any line setting is made.
        TVornDevice d;
        d.SetPorta(QLatin1String(c.porta));
        // The description and the expected text hold characters beyond ASCII, such as the dash,
        // hence fromUtf8; the port names are plain ASCII.
        barra.MostrarAtivo(d, QString::fromUtf8(c.descricao));
        EXPECT_EQ(barra.TextoConexao(), QString::fromUtf8(c.texto));
        // With no reading yet the count is shown as 0 and the "última" part is left out.
        EXPECT_EQ(barra.TextoLeituras(), QStringLiteral("Leituras: 0"));
    }
    // The caller supplies the time of each reading. Two calls give a count of 2, and the text
    // keeps the time of the latest call, 14:03:22, not 09:05:07.
    barra.ContarLeitura(QTime(9, 5, 7));
    barra.ContarLeitura(QTime(14, 3, 22));
    EXPECT_EQ(barra.TextoLeituras(), QStringLiteral("Leituras: 2, última 14:03:22"));
    barra.MostrarInativo();
    EXPECT_EQ(barra.TextoConexao(), QStringLiteral("Inativo"));
    // An inactive line has an empty readings text, which differs from the "Leituras: 0" of an
    // active one.
    EXPECT_EQ(barra.TextoLeituras(), QString());
}

} // namespace
