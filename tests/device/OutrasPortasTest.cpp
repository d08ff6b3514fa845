// The device's non-serial kinds, the parameter string and positioned printing, through
// TVornDevice itself.
#include "VornDevice.h"

#include "Arquivo.h"
#include "CupsPrivado.h"
#include "Eventos.h"
#include "ServidorTcp.h"
#include "TCPBlockSocket.h"
#include "VornErros.h"
#include "VornPortas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
using S = TServidorTcp;

// The message of the exception an action raises, empty when none.
template <typename F> QString Mensagem(F&& acao) {
    // MensagemDe turns the caught exception into text. Catching the common base lets one helper
    // serve the device's own errors and the socket errors alike; anything thrown outside
    // std::exception escapes to the test framework.
    try {
        acao();
    } catch (const std::exception& e) {
        return MensagemDe(e);
    }
    // An action that raises nothing yields a null QString, which equals any empty QString, so the
    // tables write "no error" as QString().
    return QString();
}

// These messages are compared whole, line break included, so a change of wording in the device has
// to be repeated here.
const QString ErroTipo = QStringLiteral("Tipo de dispositivo informado não condiz com o valor da Porta");
const QString ErroBaud = QStringLiteral(
    "Valor deve estar na faixa de 50 a 4000000.\nNormalmente os equipamentos Seriais utilizam: 9600");
const QString ErroData = QStringLiteral(
    "Valor deve estar na faixa de 5 a 8.\nNormalmente os equipamentos Seriais utilizam: 7 ou 8");
} // namespace

// ---- port kinds ----------------------------------------------------------------------

TEST(OutrasPortasTipo, PrinterListDecidesOnlyWhereTheEarlierRulesDoNot) {
    // The list deliberately holds names that other rules claim: COM1, usb and saida.txt keep their
    // own kind in both columns. Only a name with a path separator changes: a/B matches a/b
    // regardless of case and becomes a printer, but is a file when the list is empty.
    const QStringList impressoras{"Balcao", "\\\\SRV\\Etiquetas", "COM1", "usb", "saida.txt", "a/b"};
    const struct {
        const char* porta;
        TVornDeviceType comLista, semLista;
    } casos[] = {
        {"\\\\SRV\\Etiquetas", dtRawPrinter, dtFile},
        {"\\\\srv\\etiquetas", dtRawPrinter, dtFile},
        {"a/B", dtRawPrinter, dtFile},
        {"relatorio\\saida", dtFile, dtFile},
        {"balcao", dtRawPrinter, dtRawPrinter},
        {"Minha Impressora", dtRawPrinter, dtRawPrinter},
        {"", dtRawPrinter, dtRawPrinter},
        {"COM1", dtSerial, dtSerial},
        {"USB", dtHook, dtHook},
        {"saida.txt", dtFile, dtFile},
        {"*", dtRawPrinter, dtRawPrinter},
        {"TCP:printer.txt", dtTCP, dtTCP},
    };
    for (const auto& c : casos) {
        // The list is passed in rather than asked of the system, so the result does not depend on
        // the printers installed on the machine.
        EXPECT_EQ(DeduzirTipoPorta(c.porta, impressoras), c.comLista) << c.porta;
        EXPECT_EQ(DeduzirTipoPorta(c.porta, {}), c.semLista) << c.porta;
    }
}

TEST(OutrasPortasTipo, DeviceTypeCanOnlyBeImposedWhereTheNameAllows) {
    const struct {
        const char* porta;
        TVornDeviceType valor;
        bool aceito;
    } casos[] = {
        {"COM1", dtTCP, false},         {"COM1", dtRawPrinter, false},
        {"COM1", dtHook, false},        {"COM1", dtFile, false},
        {"COM1", dtParallel, true},     {"COM1", dtSerial, true}, // equal: nothing
        {"saida.txt", dtSerial, false}, {"saida.txt", dtParallel, true},
        {"USB", dtFile, true},          {"USB", dtSerial, true},
        {"USB", dtTCP, false},          {"TCP:x", dtRawPrinter, false},
        {"TCP:x", dtFile, true},        {"TCP:x", dtHook, false},
        {"Balcao", dtSerial, true},     {"Balcao", dtHook, false},
        {"LPT1", dtFile, true},
    };
    for (const auto& c : casos) {
        // A new device for each row makes the starting kind the one deduced from the name, not one
        // imposed by the row before.
        TVornDevice d;
        d.SetPorta(c.porta);
        // Kept so that a refused row can show that the failed call left the kind as it was.
        const TVornDeviceType antes = d.DeviceType();
        const QString erro = Mensagem([&] { d.SetDeviceType(c.valor); });
        EXPECT_EQ(erro, c.aceito ? QString() : ErroTipo) << c.porta << " " << c.valor;
        EXPECT_EQ(d.DeviceType(), c.aceito ? c.valor : antes) << c.porta << " " << c.valor;
    }
    // Imposed kinds last until the name changes.
    TVornDevice d;
    d.SetPorta("COM1");
    d.SetDeviceType(dtParallel);
    // The table accepts dtSerial on COM1 because the device already has that kind. Here dtParallel
    // has been imposed, so going back is a real change, and the name COM1 refuses it.
    EXPECT_EQ(Mensagem([&] { d.SetDeviceType(dtSerial); }), ErroTipo);
    // A new name has its kind deduced afresh, which drops the imposed dtParallel.
    d.SetPorta("COM2");
    EXPECT_EQ(d.DeviceType(), dtSerial);
}

// ---- parameter string ------------------------------------------------------------------

TEST(OutrasPortasParams, WritingAppliesEveryKeyOverTheDefaults) {
    TVornDevice d;
    // These values are moved off their defaults so that the reset shows: data goes back from 7 to
    // 8 and the position from (3, 4) to (0, 0), although the string mentions neither.
    d.SetData(7);
    d.SetHandShake(hsDTR_DSR);
    d.PosImp = QPoint(3, 4);
    d.SetSendBytesCount(9);
    d.SetParamsString("baud=19200 parity=e stop=2 handshake=rts/cts");
    EXPECT_EQ(d.Baud(), 19200);
    EXPECT_EQ(d.ParityLetter(), QChar('E'));
    EXPECT_EQ(d.Stop(), s2);
    EXPECT_EQ(d.HandShake(), hsRTS_CTS);
    // The string has no HARDFLOW key; the flag follows from the RTS/CTS handshake, and for that
    // reason appears in the text read back.
    EXPECT_TRUE(d.HardFlow());
    EXPECT_EQ(d.Data(), 8);
    EXPECT_EQ(d.PosImp, QPoint(0, 0));
    EXPECT_EQ(d.SendBytesCount(), 9); // absent: kept
    // Reading leaves out what equals its default, so DATA=8 is missing although it was reset by
    // the same call.
    EXPECT_EQ(d.ParamsString(), "BAUD=19200 PARITY=E STOP=2 HANDSHAKE=RTS/CTS HARDFLOW SENDBYTESCOUNT=9");

    d.SetParamsString("BAUD 4800 PARITY=X");
    EXPECT_EQ(d.Baud(), 4800);
    // X is not a parity letter, so the key is skipped without an error and the default N stays.
    EXPECT_EQ(d.ParityLetter(), QChar('N'));
    EXPECT_EQ(d.HandShake(), hsNenhum);
    // None of these four values can be read. Each is passed over silently, which leaves the
    // defaults and the count of 9 kept from the beginning.
    d.SetParamsString("BAUD=abc DATA=x STOP=3 HANDSHAKE=nada");
    EXPECT_EQ(d.ParamsString(), "SENDBYTESCOUNT=9");
    // Flags first, then the handshake key overrides them.
    d.SetParamsString("HARDFLOW HANDSHAKE=XON/XOFF");
    EXPECT_EQ(d.HandShake(), hsXON_XOFF);
    EXPECT_FALSE(d.HardFlow());
    d.SetParamsString("SOFTFLOW");
    // The flag alone selects the XON/XOFF handshake, so one key written comes back as two.
    EXPECT_EQ(d.ParamsString(), "HANDSHAKE=XON/XOFF SOFTFLOW SENDBYTESCOUNT=9");
    // An empty string is not a no-op: it still restores the defaults, here clearing the XON/XOFF
    // handshake set just before.
    d.SetParamsString("");
    EXPECT_EQ(d.ParamsString(), "SENDBYTESCOUNT=9");
}

TEST(OutrasPortasParams, AnOutOfRangeValueRaisesAndStopsTheKeysAfterIt) {
    TVornDevice d;
    // Odd parity and 7 data bits are there to be lost: the failing call below resets them before
    // it reaches the bad speed, so a raised error does not mean that the old settings survive.
    d.SetData(7);
    d.SetParity(pOdd);
    EXPECT_EQ(Mensagem([&] { d.SetParamsString("BAUD=10 PARITY=E DATA=5 SENDBYTESCOUNT=4"); }), ErroBaud);
    EXPECT_EQ(d.Baud(), 9600);
    EXPECT_EQ(d.ParityLetter(), QChar('N')); // defaults already in place, PARITY not reached
    EXPECT_EQ(d.Data(), 8);
    EXPECT_EQ(d.SendBytesCount(), 0);
    // Speed 1200 and parity M are applied before DATA=9 raises, and STOP=2 is not reached. The
    // device is left with part of the string and nothing is rolled back.
    EXPECT_EQ(Mensagem([&] { d.SetParamsString("BAUD=1200 PARITY=M DATA=9 STOP=2"); }), ErroData);
    EXPECT_EQ(d.Baud(), 1200);
    EXPECT_EQ(d.ParityLetter(), QChar('M'));
    EXPECT_EQ(d.Stop(), s1);
}

TEST(OutrasPortasParams, WritingWhatWasReadReproducesTheSettings) {
    TVornDevice a;
    // Each setting is moved off its default, so one that is lost on the way through the text shows
    // up in the comparison.
    a.SetBaud(2400);
    a.SetData(7);
    a.SetParity(pSpace);
    a.SetStop(s1eMeio);
    a.SetHandShake(hsDTR_DSR);
    a.SetMaxBandwidth(960);
    a.SetSendBytesCount(4);
    a.SetSendBytesInterval(50);
    for (bool excecoes : {true, false}) {
        TVornDevice b;
        // Both forms of the text have to rebuild the same settings; the comparison then uses the
        // same form on both sides.
        b.SetParamsString(a.DeviceToString(excecoes));
        EXPECT_EQ(b.DeviceToString(false), a.DeviceToString(false)) << excecoes;
    }
    TVornDevice padrao;
    EXPECT_EQ(padrao.ParamsString(), QString());
}

// ---- file and parallel ports ---------------------------------------------------------------

TEST(OutrasPortasArquivo, ActivationEmptiesAndSendsAppendWithNothingBetween) {
    QTemporaryDir dir;
    for (const QString& porta : {dir.filePath("saida.txt"), "FILE:" + dir.filePath("saida.prn")}) {
        // The prefix has five characters; what follows it is the path on disk that the test reads
        // directly.
        const QString caminho = porta.startsWith("FILE:") ? porta.mid(5) : porta;
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("dados antigos");
        f.close();
        TVornDevice d;
        d.SetPorta(porta);
        ASSERT_EQ(d.DeviceType(), dtFile);
        d.Ativar();
        EXPECT_TRUE(d.Ativo());
        EXPECT_EQ(LerArquivo(caminho), QByteArray());
        // Pieces of two bytes must leave no trace in the file: the three bytes of ABC and the four
        // after them end up adjacent. The hex form is needed because a zero byte would end a plain
        // C string.
        d.SetSendBytesCount(2);
        d.EnviaString("ABC");
        d.EnviaString(QByteArray::fromHex("0d0a00ff"));
        EXPECT_EQ(LerArquivo(caminho), QByteArray::fromHex("414243"
                                                           "0d0a00ff"));
        // Nothing to read from a file.
        EXPECT_EQ(d.LeString(5000, 3, "\r"), QByteArray());
        // A read on a file port gives zero or empty results instead of the time-out error that a
        // TCP port raises.
        EXPECT_EQ(d.LeByte(5000), 0);
        EXPECT_EQ(d.BytesParaLer(), 0);
        d.Limpar();
        d.Desativar();
        EXPECT_FALSE(d.Ativo());
    }
}

TEST(OutrasPortasArquivo, FailuresLeaveTheDeviceInactive) {
    QTemporaryDir dir;
    TVornDevice d;
    // The parent folder does not exist, so the file cannot be created and the system reports code
    // 2.
    const QString semPasta = dir.filePath("nao/existe.txt");
    d.SetPorta(semPasta);
    EXPECT_EQ(Mensagem([&] { d.Ativar(); }),
              QStringLiteral("Erro de E/S 2 em %1: No such file or directory").arg(semPasta));
    EXPECT_FALSE(d.Ativo());
    EXPECT_THROW(d.EnviaString("x"), EVornErro);

    // A parallel port that is not there is not created.
    TVornDevice p;
    // The name is stored in upper case, and LPT9 leads to /dev/lp8 because the device nodes count
    // from zero. The test expects a machine without that node.
    p.SetPorta("lpt9");
    EXPECT_EQ(p.Porta(), "LPT9");
    ASSERT_EQ(p.DeviceType(), dtParallel);
    EXPECT_EQ(Mensagem([&] { p.Ativar(); }),
              QStringLiteral("Erro de E/S 2 em /dev/lp8: No such file or directory"));
    EXPECT_FALSE(p.Ativo());
    EXPECT_FALSE(QFile::exists("/dev/lp8"));
}

// ---- positioned printing ---------------------------------------------------------------------

TEST(OutrasPortasImprimePos, MovesWithLineFeedsReturnBlanksAndFormFeed) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath("impressao.txt");
    TVornDevice d;
    d.SetPorta(caminho);
    d.Ativar();
    const struct {
        int linha, coluna;
        const char* texto;
        QByteArray enviado;
        // The position after the step, with the line in x and the column in y.
        QPoint depois;
    } passos[] = {
        {2, 5, "ABC", QByteArray::fromHex("0a0a") + "     ABC", {2, 8}},
        {2, 0, "D", "\rD", {2, 1}},
        {1, 0, "E", QByteArray::fromHex("0c") + "\n\rE", {1, 1}},
        {1, 1, "F", "F", {1, 2}},
        {-1, 0, "G", "", {1, 2}},
        {1, -1, "G", "", {1, 2}},
        {3, 9, "", "", {1, 2}},
        {1, 4, "HI", "  HI", {1, 6}},
    };
    QByteArray esperado;
    for (const auto& p : passos) {
        // A negative line or column, or an empty text, sends nothing and keeps the position; those
        // rows add no bytes, so the file must stay unchanged.
        d.ImprimePos(p.linha, p.coluna, p.texto);
        esperado += p.enviado;
        EXPECT_EQ(LerArquivo(caminho), esperado) << p.linha << "," << p.coluna;
        EXPECT_EQ(d.PosImp, p.depois) << p.linha << "," << p.coluna;
    }
    d.Eject();
    EXPECT_EQ(LerArquivo(caminho), esperado + "\x0c");
    EXPECT_EQ(d.PosImp, QPoint(0, 6)); // the column stays
}

// ---- hook --------------------------------------------------------------------------------------

TEST(OutrasPortasHook, SendsWholeAndReadsThroughTheHooks) {
    TVornDevice d;
    d.SetPorta("DLL");
    ASSERT_EQ(d.DeviceType(), dtHook);
    d.Ativar();                                       // nothing to open
    EXPECT_EQ(d.LeString(5000, 3, {}), QByteArray()); // no hook: nothing
    EXPECT_EQ(d.LeByte(5000), 0);
    // Sending with no hook assigned must not raise; the bytes simply go nowhere that the test can
    // see.
    d.EnviaString("sem gancho");

    std::vector<QByteArray> enviados;
    d.HookEnviaString = [&](const QByteArray& cmd) { enviados.push_back(cmd); };
    d.SetSendBytesCount(2);
    d.SetSendBytesInterval(1000); // not for hooks
    d.EnviaString("\x05PESO");
    // Five bytes with a piece size of 2 would make three calls if the pacing applied; a single
    // call with everything proves that it does not.
    ASSERT_EQ(enviados.size(), 1u);
    EXPECT_EQ(enviados[0], QByteArray("\x05PESO"));

    QByteArray fonte = "12.345\r9";
    int chamadas = 0;
    d.HookLeString = [&](int NumBytes, int ATimeOut, QByteArray& Retorno) {
        EXPECT_EQ(NumBytes, 3);
        EXPECT_EQ(ATimeOut, 5000);
        // One character is handed over per call, so three calls give "1", "2" and "." and the
        // count of 3 ends the read before the terminator is reached.
        Retorno = fonte.mid(chamadas++, 1);
    };
    EXPECT_EQ(d.LeString(5000, 3, "\r"), QByteArray("12."));
    EXPECT_EQ(chamadas, 3);
    // The source still holds characters, but the device cannot see behind a hook and reports
    // nothing waiting.
    EXPECT_EQ(d.BytesParaLer(), 0);

    // Without a count the loop runs to the time-out; 0 means TimeOut seconds.
    int voltas = 0;
    d.HookLeString = [&](int NumBytes, int ATimeOut, QByteArray& Retorno) {
        // A count of 0 reaches the hook as 1, and a time-out of 0 becomes the one second set with
        // SetTimeOut, given in milliseconds.
        EXPECT_EQ(NumBytes, 1);
        EXPECT_EQ(ATimeOut, 1000);
        ++voltas;
        Retorno = "x";
        // The pause keeps the loop from spinning: at 10 ms a turn, one second allows about a
        // hundred turns at most.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    d.SetTimeOut(1);
    const QByteArray lido = d.LeString(0, 0, {});
    EXPECT_GE(voltas, 2);
    // One x per turn shows that no piece was dropped and that running out of time returns what was
    // collected instead of raising.
    EXPECT_EQ(lido, QByteArray(voltas, 'x'));
    d.HookLeString = [](int, int, QByteArray& Retorno) { Retorno = "\xfe\x01"; };
    // The first byte is returned unsigned, so 0xfe is 254 and not a negative number; the second
    // byte is ignored.
    EXPECT_EQ(d.LeByte(10), 0xfe);
    d.Desativar();
}

// ---- TCP -----------------------------------------------------------------------------------------

TEST(OutrasPortasTCP, ReadsSendsInPacedPiecesAndCloses) {
    // Activation purges: the peer answers requests only.
    S servidor({S::Espera(1), S::Envia("12.345\r7ABCDEFGH"), S::Espera(11), S::Envia("X")});
    TVornDevice d;
    d.SetPorta(QStringLiteral("tcp:127.0.0.1:%1").arg(servidor.Porta()));
    ASSERT_EQ(d.DeviceType(), dtTCP);
    d.Ativar();
    EXPECT_TRUE(d.Ativo());
    // The server's script counts bytes in total: this one releases the first reply, and the ten
    // sent later bring the total to the 11 it waits for next.
    d.EnviaString("\x05");
    EXPECT_EQ(d.LeString(2000, 0, "\r"), QByteArray("12.345"));
    // The terminator is taken from the stream but not returned, so of the 16 bytes sent, six were
    // read, one was dropped and nine wait.
    EXPECT_EQ(d.BytesParaLer(), 9);
    EXPECT_EQ(d.LeString(2000, 3, {}), QByteArray("7AB"));
    EXPECT_EQ(d.LeByte(2000), 'C');
    d.Limpar();
    EXPECT_EQ(d.BytesParaLer(), 0);

    d.SetSendBytesCount(4);
    d.SetSendBytesInterval(50);
    const auto inicio = std::chrono::steady_clock::now();
    d.EnviaString("ABCDEFGHIJ");
    // Ten bytes in pieces of four make three pieces. With 50 ms after each one, the last included,
    // the call takes at least 150 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(150));
    ASSERT_TRUE(servidor.EsperarRecebido(11, 5000));
    EXPECT_EQ(servidor.Recebido(), QByteArray("\x05"
                                              "ABCDEFGHIJ"));
    // Each arrival ends on a piece boundary: the pieces went out one by one.
    int total = 0;
    for (const auto& c : servidor.Chegadas()) {
        total += int(c.Dados.size());
        EXPECT_TRUE(total == 1 || total == 5 || total == 9 || total == 11) << total;
    }
    EXPECT_EQ(d.LeString(2000, 0, {}), QByteArray("X"));

    // The code and the text are both wanted, so Mensagem is not enough here. If nothing is raised
    // the code is 0 and the check below fails.
    const auto [codigo, mensagem] = [&]() -> std::pair<int, QString> {
        try {
            d.LeString(50, 0, {});
        } catch (const ESynapseError& e) {
            return {e.ErrorCode, MensagemDe(e)};
        }
        return {0, {}};
    }();
    // The error numbers are those of Winsock, kept on Linux as well, where the system's own number
    // for a time-out differs.
    EXPECT_EQ(codigo, 10060);
    EXPECT_EQ(mensagem, "Synapse TCP/IP Socket error 10060: Connection timed out");

    d.Desativar();
    EXPECT_FALSE(d.Socket->InstanceActive());
    EXPECT_TRUE(servidor.EsperarFechamento(5000));
}

TEST(OutrasPortasTCP, PortTextIsCutAtFiveCharacters) {
    S servidor({S::Espera(1), S::Envia("ok")});
    TVornDevice d;
    // arg() reads up to two digits after the percent sign, so the marker is %19 and 99 stays
    // behind the port: 40001 gives 4000199, which is cut to 40001. The test relies on the server
    // having a five-digit port.
    d.SetPorta(QStringLiteral("TCP:127.0.0.1:%1999").arg(servidor.Porta()));
    d.Ativar();
    d.EnviaByte(5);
    EXPECT_EQ(d.LeString(2000, 0, {}), QByteArray("ok"));
    d.Desativar();
}

TEST(OutrasPortasTCP, PurgeDiscardsWhatCameBeforeTheRequest) {
    // The old reply comes after the activation, asked for by a first byte.
    S servidor({S::Espera(1), S::Envia("antigo"), S::Espera(2), S::Envia("novo")});
    TVornDevice d;
    d.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(servidor.Porta()));
    d.Ativar();
    d.EnviaByte(1);
    // Limpar can discard only what has arrived. Without waiting for the six bytes of the old
    // reply, they could come in after the purge and be read as the answer.
    ASSERT_TRUE(RodarEventos(5000, [&] { return d.BytesParaLer() >= 6; }));
    d.Limpar();
    d.EnviaByte(5);
    EXPECT_EQ(d.LeString(2000, 4, {}), QByteArray("novo"));
}

TEST(OutrasPortasTCP, FailedActivationLeavesItInactiveAndCanBeRetried) {
    const int livre = S::PortaLivre();
    TVornDevice d;
    d.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(livre));
    EXPECT_EQ(Mensagem([&] { d.Ativar(); }), "Synapse TCP/IP Socket error 10061: Connection refused");
    EXPECT_FALSE(d.Ativo());
    // The .invalid domain is reserved and never resolves, so this fails at the name lookup and not
    // at the connection.
    d.SetPorta("TCP:balanca.invalid:4001");
    EXPECT_EQ(Mensagem([&] { d.Ativar(); }), "Synapse TCP/IP Socket error 11001: Host not found");
    S servidor({S::Espera(1), S::Envia("1")});
    d.SetPorta(QStringLiteral("TCP:localhost:%1").arg(servidor.Porta()));
    // The same object is used after two failed activations, which shows that they left nothing
    // behind that blocks a good one.
    d.Ativar();
    d.EnviaByte(5);
    EXPECT_EQ(d.LeString(2000, 1, {}), QByteArray("1"));
}

TEST(OutrasPortasTCP, TimeOutIsKeptAsGivenOnTcpOnly) {
    TVornDevice tcp;
    tcp.SetPorta("TCP:pesagem:4001");
    tcp.SetTimeOut(0);
    EXPECT_EQ(tcp.TimeOut(), 0);
    // Nothing is activated here, so the host does not have to exist; the settings reach the socket
    // object at once, with seconds turned into milliseconds (7 gives 7000).
    EXPECT_EQ(tcp.Socket->ConnectionTimeout(), 0);
    tcp.SetTimeOut(7);
    EXPECT_EQ(tcp.Socket->ConnectionTimeout(), 7000);
    tcp.SetMaxBandwidth(1200);
    EXPECT_EQ(tcp.Socket->MaxSendBandwidth(), 1200);
    EXPECT_EQ(tcp.MaxBandwidth(), 1200);
    EXPECT_EQ(tcp.Serial->MaxSendBandwidth(), 0);

    TVornDevice raw;
    raw.SetPorta("RAW:Balcao");
    raw.SetTimeOut(0);
    // Outside TCP a time-out of 0 is raised to 1 second.
    EXPECT_EQ(raw.TimeOut(), 1);
}

// ---- raw printer ---------------------------------------------------------------------------

TEST(OutrasPortasRaw, JobsGoToTheQueueTheNameSelects) {
    TCupsPrivado cups;
    EXIGIR_PARTE_REAL(cups.Pronto(), QStringLiteral("private cupsd unavailable: ") + cups.Motivo());
    // This server plays the printer: the queue sends to its port, so the bytes can be compared
    // exactly.
    S balcao;
    ASSERT_EQ(cups.CriarFila("Balcao", balcao.Porta()), QString());

    TVornDevice d;
    d.SetPorta("balcao"); // in the printer list
    EXPECT_EQ(d.DeviceType(), dtRawPrinter);
    EXPECT_EQ(d.DeduzirTipoPorta("\\\\SRV\\balcao"), dtFile);
    d.Ativar();
    d.SetSendBytesCount(2); // one job, one write
    d.SetSendBytesInterval(1000);
    d.EnviaString(QByteArray::fromHex("1b40") + "TOTAL 12,345 kg\r\n");
    // The job passes through the print queue, so the bytes are compared only after the printer's
    // connection has closed.
    ASSERT_TRUE(balcao.EsperarFechamento(30000));
    EXPECT_EQ(balcao.Recebido(), QByteArray::fromHex("1b40") + "TOTAL 12,345 kg\r\n");
    EXPECT_EQ(d.LeString(5000, 0, {}), QByteArray());
    EXPECT_EQ(d.BytesParaLer(), 0);
    d.Desativar();

    TVornDevice nada;
    nada.SetPorta("RAW:Nada");
    EXPECT_EQ(Mensagem([&] { nada.Ativar(); }), QStringLiteral("Impressora não encontrada [Nada]"));
    EXPECT_FALSE(nada.Ativo());
    TVornDevice padrao;
    padrao.SetPorta("*");
    padrao.Ativar(); // no default: the first of the list
}

// ---- serial-port discovery -------------------------------------------------------------------

TEST(OutrasPortasDescoberta, ListsOnlyNumbersWhosePortExists) {
    // The leftover entry shows that the list is cleared even when the highest number asked for is
    // zero or negative.
    QStringList lista{"lixo"};
    TVornDevice::AcharPortasSeriais(lista, 0);
    EXPECT_TRUE(lista.isEmpty());
    lista << "lixo";
    TVornDevice::AcharPortasSeriais(lista, -3);
    EXPECT_TRUE(lista.isEmpty());

    TVornDevice::AcharPortasSeriais(lista, 40);
    // Every number without a device node is missing; the numbers listed come in order.
    int anterior = 0;
    for (const QString& nome : lista) {
        ASSERT_TRUE(nome.startsWith("COM")) << nome.toStdString();
        // A suffix that is not a number gives 0 and fails the next check, since the previous
        // number starts at 0. COM1 belongs to /dev/ttyS0, hence the minus one. On a machine
        // without ports the loop does not run.
        const int numero = nome.mid(3).toInt();
        EXPECT_GT(numero, anterior);
        EXPECT_TRUE(QFile::exists(QStringLiteral("/dev/ttyS%1").arg(numero - 1))) << nome.toStdString();
        anterior = numero;
    }
}
