// The device's serial path against a real pseudo-terminal: the scale plays on the
// master side, the device opens the slave like any serial port.
#include "BalancaPty.h"
#include "VornDevice.h"
#include "VornErros.h"

#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <sys/ioctl.h>

namespace {

// The scale is declared before the device, so the device is destroyed first and closes its port
// while the pseudo-terminal still exists. SetUp names the port but does not open it: a test sets
// its options first and then calls Ativar.
class DispositivoSerial : public ::testing::Test {
protected:
    void SetUp() override {
        dispositivo.SetPorta(balanca.Caminho());
        ASSERT_EQ(dispositivo.DeviceType(), dtSerial);
    }

    // Waits (polling) until the device counts at least `n` bytes to read.
    bool EsperarBytes(int n) {
        // The port must be open, since BytesParaLer raises on a closed one. Missing bytes end in
        // false, not in an endless loop.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (dispositivo.BytesParaLer() < n) {
            if (std::chrono::steady_clock::now() > limite) return false;
            QThread::msleep(1);
        }
        return true;
    }

    // Records the values the status hook reports for `motivo`.  The list outlives the
    // device, whose destruction still reports the close.
    void Observar(THookSerialReason motivo) {
        dispositivo.SetOnStatus([this, motivo](TBlockSerial*, THookSerialReason m, const QString& valor) {
            if (m == motivo) eventos << valor;
        });
    }

    TBalancaPty balanca;
    QStringList eventos;
    TVornDevice dispositivo;
};

// The serial error raised by `acao`, or a failure when none is raised.
ESynaSerError ErroSerial(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const ESynaSerError& e) {
        return e;
    }
    // ADD_FAILURE records the failure without stopping, so something must still be returned; code
    // 0 then fails a caller's comparison with the expected error as well.
    ADD_FAILURE() << "no ESynaSerError";
    return ESynaSerError(0, QString());
}

} // namespace

TEST_F(DispositivoSerial, ActivationOpensConfiguresAndDropsWhatCameBefore) {
    int abertas = 0;
    dispositivo.SetOnStatus([&abertas, this](TBlockSerial*, THookSerialReason motivo, const QString& valor) {
        if (motivo == HR_Connect) ++abertas;
        if (motivo == HR_Connect || motivo == HR_SerialClose) eventos << QString::number(motivo) + valor;
    });
    balanca.Enviar("velho");
    dispositivo.Ativar();
    EXPECT_TRUE(dispositivo.Ativo());
    EXPECT_TRUE(dispositivo.Serial->InstanceActive());
    EXPECT_EQ(dispositivo.Serial->DeadlockTimeout(), 3000);
    EXPECT_EQ(dispositivo.BytesParaLer(), 0);
    dispositivo.Ativar(); // already active: nothing
    dispositivo.Desativar();
    EXPECT_FALSE(dispositivo.Ativo());
    EXPECT_FALSE(dispositivo.Serial->InstanceActive());
    dispositivo.Desativar(); // already inactive: nothing
    // Exactly one opening and one close: the repeated Ativar and Desativar calls would add entries
    // here if they touched the port.
    EXPECT_EQ(eventos, QStringList({QString::number(HR_Connect) + balanca.Caminho(),
                                    QString::number(HR_SerialClose) + balanca.Caminho()}));
    // A port closed by the device opens again.
    dispositivo.Ativar();
    EXPECT_TRUE(dispositivo.Ativo());
    EXPECT_EQ(abertas, 2);
    // The hook refers to the local abertas, and the port is still open. The fixture's device
    // closes it after this function has returned, so the hook is removed while the reference is
    // still valid.
    dispositivo.SetOnStatus(nullptr);
}

TEST_F(DispositivoSerial, ReadWithoutCountReturnsTheFirstBytes) {
    // The scale sends the rest of its reply only when asked again: a read that
    // waited for more than the first bytes would sit out its whole time-out.
    balanca.Responder('?', {"ABC", "DEFGH"});
    dispositivo.Ativar();
    const auto antes = std::chrono::steady_clock::now();
    dispositivo.EnviaString("?");
    EXPECT_EQ(dispositivo.LeString(30000, 0, QByteArray()), QByteArray("ABC"));
    dispositivo.EnviaString("?");
    EXPECT_EQ(dispositivo.LeString(30000, 0, QByteArray()), QByteArray("DEFGH"));
    // A read waiting for more than its first bytes would take 30 s, so a limit of 10 s for both
    // tells the two behaviours apart and leaves room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - antes, std::chrono::seconds(10));
}

TEST_F(DispositivoSerial, CountedReadKeepsTheSurplus) {
    dispositivo.Ativar();
    balanca.Enviar("12345678");
    // With all 8 bytes already there, the read of 5 takes them all from the driver and leaves 3 in
    // LineBuffer, where BytesParaLer counts them and the next read finds them.
    ASSERT_TRUE(EsperarBytes(8));
    EXPECT_EQ(dispositivo.LeString(1000, 5, QByteArray()), QByteArray("12345"));
    EXPECT_EQ(dispositivo.Serial->LineBuffer(), QByteArray("678"));
    EXPECT_EQ(dispositivo.BytesParaLer(), 3);
    EXPECT_EQ(dispositivo.LeString(1000, 0, QByteArray()), QByteArray("678"));
}

TEST_F(DispositivoSerial, CountedReadGathersPieces) {
    dispositivo.Ativar();
    balanca.Responder('?', {"abcdefg"});
    balanca.Fatiar(2, 15);
    dispositivo.EnviaString("?");
    EXPECT_EQ(dispositivo.LeString(1000, 7, QByteArray()), QByteArray("abcdefg"));
}

TEST_F(DispositivoSerial, TerminatedReadKeepsTheSurplus) {
    dispositivo.Ativar();
    balanca.Enviar(QByteArray::fromHex("31322e3334350d37")); // "12.345" CR "7"
    ASSERT_TRUE(EsperarBytes(8));
    EXPECT_EQ(dispositivo.LeString(1000, 0, "\r"), QByteArray("12.345"));
    EXPECT_EQ(dispositivo.BytesParaLer(), 1);
    EXPECT_EQ(dispositivo.LeByte(1000), '7');
}

TEST_F(DispositivoSerial, TwoByteTerminatorSplitAcrossPieces) {
    dispositivo.Ativar();
    balanca.Responder('?', {"PESO\r\nXY"});
    balanca.Fatiar(5, 15); // "PESO\r", "\nXY": the terminator is split between pieces
    dispositivo.EnviaString("?");
    // The CR that ends the first piece is not yet a match and must not be returned as data. Joined
    // with the LF it ends the line, and "XY" is left for the counted read.
    EXPECT_EQ(dispositivo.LeString(1000, 0, "\r\n"), QByteArray("PESO"));
    EXPECT_EQ(dispositivo.LeString(1000, 2, QByteArray()), QByteArray("XY"));
}

TEST_F(DispositivoSerial, PurgeDropsDriverBufferAndSurplus) {
    dispositivo.Ativar();
    balanca.Enviar("linha\rresto");
    // All 11 bytes must be in before the read, so that "resto" comes along with the line and lands
    // in LineBuffer, while "mais", sent later, stays in the driver.
    ASSERT_TRUE(EsperarBytes(11));
    ASSERT_EQ(dispositivo.LeString(1000, 0, "\r"), QByteArray("linha"));
    balanca.Enviar("mais");
    // LineBuffer ("resto") hides the driver's count: ask the driver itself.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int naFila = 0;
    while (naFila < 4 && std::chrono::steady_clock::now() < limite) {
        ::ioctl(dispositivo.Serial->Handle(), FIONREAD, &naFila);
        QThread::msleep(1);
    }
    ASSERT_EQ(naFila, 4);
    // The count is 5, not 9: while LineBuffer holds bytes, those in the driver are left out. The
    // purge must therefore clear both places, and the read that times out afterwards shows that
    // "mais" is gone too.
    EXPECT_EQ(dispositivo.BytesParaLer(), 5);
    dispositivo.Limpar();
    EXPECT_EQ(dispositivo.BytesParaLer(), 0);
    EXPECT_TRUE(dispositivo.Serial->LineBuffer().isEmpty());
    EXPECT_EQ(ErroSerial([&] { dispositivo.LeString(30, 0, QByteArray()); }).ErrorCode, 9997);
}

TEST_F(DispositivoSerial, TimeOutRaises9997AndDropsWhatItGathered) {
    dispositivo.Ativar();
    struct Caso {
        const char* nome;
        QByteArray chegam; // bytes that arrive before the time-out, never enough
        std::function<void()> leitura;
    };
    const Caso casos[] = {
        {"pacote", "", [&] { dispositivo.LeString(30, 0, QByteArray()); }},
        {"byte", "", [&] { dispositivo.LeByte(30); }},
        {"tempo negativo", "", [&] { dispositivo.LeString(-1, 0, QByteArray()); }}, // never waits for ever
        {"contagem", "12", [&] { dispositivo.LeString(30, 5, QByteArray()); }},
        {"terminador", "12", [&] { dispositivo.LeString(30, 0, "\r"); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        balanca.Enviar(caso.chegam);
        // The bytes must be in before the read starts, so that it has something to gather and
        // drop. With nothing to arrive, the wait ends at once.
        ASSERT_TRUE(EsperarBytes(int(caso.chegam.size())));
        const ESynaSerError e = ErroSerial(caso.leitura);
        EXPECT_EQ(e.ErrorCode, 9997);
        EXPECT_EQ(e.ErrorMessage, QStringLiteral("Timeout during operation"));
        EXPECT_EQ(MensagemDe(e), QStringLiteral("Communication error 9997: Timeout during operation"));
        EXPECT_EQ(dispositivo.BytesParaLer(), 0); // what the failed read gathered is gone
    }
}

TEST_F(DispositivoSerial, TimeZeroWaitsTheTimeOutInSeconds) {
    // A time of 0 passed to LeString falls back on this value, which is in seconds, while the
    // argument is in milliseconds.
    dispositivo.SetTimeOut(1);
    dispositivo.Ativar();
    balanca.Responder('\x05', {"resposta"});
    balanca.Atrasar(100); // far beyond 1 ms, well within 1 s
    dispositivo.EnviaByte(5);
    EXPECT_EQ(dispositivo.LeString(0, 8, QByteArray()), QByteArray("resposta"));
}

TEST_F(DispositivoSerial, AClosedPortRaises9994) {
    ASSERT_FALSE(dispositivo.Ativo());
    dispositivo.EnviaString(QByteArray()); // nothing to send: no error
    const std::function<void()> acoes[] = {
        [&] { dispositivo.EnviaString("x"); },
        [&] { dispositivo.LeString(10, 0, QByteArray()); },
        [&] { dispositivo.LeString(10, 3, QByteArray()); },
        [&] { dispositivo.LeByte(10); },
        [&] { dispositivo.BytesParaLer(); },
        [&] { dispositivo.Limpar(); },
    };
    for (const auto& acao : acoes) {
        const ESynaSerError e = ErroSerial(acao);
        EXPECT_EQ(e.ErrorCode, 9994);
        EXPECT_EQ(MensagemDe(e), QStringLiteral("Communication error 9994: Instance not yet connected"));
    }
}

TEST_F(DispositivoSerial, APortThatDoesNotOpenStaysInactiveAndCanBeCorrected) {
    const struct {
        const char* nome;
        // The value 2 is ENOENT. /dev/null does open and then rejects the terminal calls, so its
        // handle has to be closed again after the failure, which the InstanceActive check below
        // confirms.
        int codigo;
        const char* mensagem;
    } casos[] = {
        {"/dev/vornbal-sem-porta", 2, "Communication error 2: No such file or directory"},
        {"COM999", 2, "Communication error 2: No such file or directory"},
        {"/dev/null", ENOTTY, "Communication error 25: Inappropriate ioctl for device"}, // opens, not a line
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TVornDevice outro;
        outro.SetPorta(QString::fromLatin1(caso.nome));
        const ESynaSerError e = ErroSerial([&] { outro.Ativar(); });
        EXPECT_EQ(e.ErrorCode, caso.codigo);
        EXPECT_EQ(MensagemDe(e), QLatin1String(caso.mensagem));
        EXPECT_FALSE(outro.Ativo());
        EXPECT_FALSE(outro.Serial->InstanceActive());
        EXPECT_TRUE(outro.Serial->RaiseExcept());
        // The same object now gets a working port: a failed activation must leave nothing behind
        // that blocks the next one.
        outro.SetPorta(balanca.Caminho());
        outro.Ativar();
        EXPECT_TRUE(outro.Ativo());
        outro.Desativar();
    }
}

TEST_F(DispositivoSerial, ABusyPortDoesNotOpenTwice) {
    dispositivo.Ativar();
    TVornDevice segundo;
    segundo.SetPorta(balanca.Caminho());
    // The open fails because the first device still holds the port. Closing that one is enough for
    // the same second device to open it.
    const ESynaSerError e = ErroSerial([&] { segundo.Ativar(); });
    EXPECT_EQ(e.ErrorCode, EBUSY);
    EXPECT_FALSE(segundo.Ativo());
    EXPECT_FALSE(segundo.Serial->InstanceActive());
    dispositivo.Desativar();
    segundo.Ativar();
    EXPECT_TRUE(segundo.Ativo());
}

TEST_F(DispositivoSerial, SendsInPiecesWithTheInterval) {
    Observar(HR_WriteCount);
    dispositivo.SetSendBytesCount(4);
    dispositivo.SetSendBytesInterval(1);
    dispositivo.Ativar();
    dispositivo.EnviaString("ABCDEFGHIJ");
    EXPECT_EQ(eventos, QStringList({"4", "4", "2"}));
    // The bytes may reach the scale's side some time after EnviaString returns, so the test waits
    // for the count before comparing.
    ASSERT_TRUE(balanca.EsperarRecebido(10, 3000));
    EXPECT_EQ(balanca.Recebido(), QByteArray("ABCDEFGHIJ"));
}

TEST_F(DispositivoSerial, WithoutPiecesSendsAllAtOnce) {
    Observar(HR_WriteCount);
    dispositivo.Ativar();
    // The zero byte at the end would be lost if the data were handled as a C string. A single
    // report of 4 means one write.
    dispositivo.EnviaString(QByteArray::fromHex("0502ff00"));
    EXPECT_EQ(eventos, QStringList({"4"}));
    ASSERT_TRUE(balanca.EsperarRecebido(4, 3000));
    EXPECT_EQ(balanca.Recebido(), QByteArray::fromHex("0502ff00"));
}

TEST_F(DispositivoSerial, AStuckWriteRunsOutOfTheDeadlockTimeout) {
    dispositivo.SetTimeOut(1);
    dispositivo.Ativar();
    balanca.PararLeitura(true);
    // 1 << 20 is 1048576 bytes, far more than a pseudo-terminal buffers, so the write gets stuck
    // once the scale stops reading. SetTimeOut(1) keeps the wait short, and the code is the same
    // 9997 as for a read.
    const ESynaSerError e = ErroSerial([&] { dispositivo.EnviaString(QByteArray(1 << 20, 'x')); });
    EXPECT_EQ(e.ErrorCode, 9997);
    balanca.PararLeitura(false);
}

TEST_F(DispositivoSerial, OnLineFollowsTheHandShake) {
    // Pseudo-terminals have no modem lines: reading CTS or DSR fails with ENOTTY.
    struct Caso {
        // fechada and aberta are the answers expected from EmLinha before and after Ativar. With
        // aberturaLevanta set, the open port must raise instead and aberta is not compared.
        TVornHandShake handShake;
        bool fechada;
        bool aberta;
        bool aberturaLevanta;
    };
    const Caso casos[] = {
        {hsNenhum, false, true, false},
        {hsXON_XOFF, false, true, false},
        {hsRTS_CTS, false, false, true},
        {hsDTR_DSR, false, false, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.handShake);
        dispositivo.SetHandShake(caso.handShake);
        // A closed port answers false under all four handshakes, unlike the reads and writes,
        // which raise 9994.
        EXPECT_EQ(dispositivo.EmLinha(1), caso.fechada);
        dispositivo.Ativar();
        if (caso.aberturaLevanta)
            EXPECT_EQ(ErroSerial([&] { dispositivo.EmLinha(1); }).ErrorCode, ENOTTY);
        else
            EXPECT_EQ(dispositivo.EmLinha(1), caso.aberta);
        // A handshake line that cannot be read does not hold the close back.
        const auto antes = std::chrono::steady_clock::now();
        dispositivo.Desativar();
        EXPECT_LT(std::chrono::steady_clock::now() - antes, std::chrono::seconds(3));
        EXPECT_FALSE(dispositivo.Ativo());
        EXPECT_FALSE(dispositivo.Serial->InstanceActive());
    }
}

TEST_F(DispositivoSerial, LineWithoutTerminatorStopsAt4096Bytes) {
    dispositivo.Ativar();
    balanca.Enviar(QByteArray(5000, 'Z'));
    // 5000 bytes without a CR pass the 4096 limit, so the read gives up with its own code instead
    // of waiting for a terminator until 9997.
    const ESynaSerError e = ErroSerial([&] { dispositivo.LeString(1000, 0, "\r"); });
    EXPECT_EQ(e.ErrorCode, 9996);
    EXPECT_EQ(MensagemDe(e), QStringLiteral("Communication error 9996: Line too long"));
}

TEST_F(DispositivoSerial, AScaleHangingUpIsASystemError) {
    dispositivo.Ativar();
    balanca.Desligar();
    const ESynaSerError e = ErroSerial([&] { dispositivo.LeString(1000, 0, QByteArray()); });
    // Linux answers a read on the slave with EIO once the master side is closed. It comes through
    // as the system's own number, so a lost scale can be told from a silent one, which gives 9997.
    EXPECT_EQ(e.ErrorCode, EIO);
}

TEST_F(DispositivoSerial, BandwidthLimitPausesBetweenTransfers) {
    Observar(HR_Wait);
    dispositivo.SetMaxBandwidth(400); // 100 bytes: 250 ms before the next transfer
    EXPECT_EQ(dispositivo.MaxBandwidth(), 400);
    EXPECT_EQ(dispositivo.Serial->MaxRecvBandwidth(), 400);
    dispositivo.Ativar();
    dispositivo.EnviaString(QByteArray(100, 'a'));
    EXPECT_TRUE(eventos.isEmpty());
    // The first transfer had nothing to wait for. This one waits for what is left of 100 / 400 s;
    // time already gone since the first counts, so the reported pause is above 0 and at most 250
    // ms.
    dispositivo.EnviaString("b");
    ASSERT_EQ(eventos.size(), 1);
    EXPECT_GT(eventos[0].toInt(), 0);
    EXPECT_LE(eventos[0].toInt(), 250);
    ASSERT_TRUE(balanca.EsperarRecebido(101, 3000));
}
