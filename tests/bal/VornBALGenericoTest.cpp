// The generic model end to end: a scale on a real pseudo-terminal, the component
// reading it, and the communication log compared as bytes.
#include "ComponentePty.h"
#include "PortaAusente.h"
#include "RegionalDeTeste.h"
#include "VornBALClass.h"
#include "Wine.h"

#include <thread>

namespace {

// A device's settings as constructed, as the activation header prints them.
const QByteArray DevicePadrao("BAUD=9600 DATA=8 PARITY=N STOP=1 HANDSHAKE= MAXBANDWIDTH=0 SENDBYTESCOUNT=0 "
                              "SENDBYTESINTERVAL=0");

class TModeloDeTeste : public TVornBALClass {
public:
    TModeloDeTeste(QObject* dono, const char* nome, TVornBALModelo modelo = balGenerica)
        : TVornBALClass(dono, modelo) {
        fpModeloStr = QString::fromLatin1(nome);
    }
    using TVornBALClass::EsperarPesoEstavel;
};

class GenericoPty : public TComponentePty<> {
protected:
    // Start 1 and length 5: the field is the first five bytes of a reply, and a CR after them
    // stays outside it.
    void SetUp() override {
        bal.SetPosIni(1);
        bal.SetPosFim(5);
    }
};
} // namespace

TEST_F(GenericoPty, FieldAtPositionsOneToFive) {
    balanca.Responder(ENQ, {QByteArray::fromHex("31323334350d")});
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 12.345);
    EXPECT_EQ(bal.UltimaResposta(), QByteArray::fromHex("31323334350d"));
    EXPECT_EQ(balanca.Recebido(), QByteArray(1, ENQ));
}

TEST_F(GenericoPty, UnstableTwiceThenStableTakesThreeRequests) {
    // The replies are handed out in order, one for each request. 'I' reads as -1, which makes the
    // model ask again; '00500' reads as 0.5 and ends the loop.
    balanca.Responder(ENQ, {"I    \r", "I    \r", "00500\r"});
    EXPECT_DOUBLE_EQ(bal.LePeso(5000), 0.5);
    EXPECT_EQ(balanca.Pedidos(), 3);
    EXPECT_EQ(balanca.Recebido(), QByteArray(3, ENQ));
}

TEST_F(GenericoPty, ReadWaitsAtLeastOneSecondWhateverIsLeft) {
    // 400 ms in all, 200 of them the pause: the read still waits a whole second,
    // long enough for a scale that answers 700 ms after the request.
    balanca.Atrasar(700);
    balanca.Responder(ENQ, {"00500\r"});
    EXPECT_DOUBLE_EQ(bal.LePeso(400), 0.5);
    EXPECT_EQ(balanca.Pedidos(), 1);
}

TEST_F(GenericoPty, TimeOutZeroSendsAndReadsNothing) {
    balanca.Responder(ENQ, {"00500\r"});
    // With no time there is no pass at all: the result is -1, as for an unstable weight, and not
    // the -9 of a silent scale. The component was still activated, so the log has its header.
    EXPECT_EQ(bal.LePeso(0), -1);
    EXPECT_FALSE(balanca.EsperarRecebido(1, 100));
    EXPECT_EQ(LinhasDoLog(log), CabecalhoEsperado(Porta(), DevicePadrao));
}

TEST_F(GenericoPty, SilentScaleGivesMinusNineAndNoReplyLine) {
    balanca.Responder(ENQ, {});
    EXPECT_EQ(bal.LePeso(1200), -9);
    EXPECT_EQ(balanca.Pedidos(), 1); // -9 ends the retrying at once
    QList<QByteArray> esperado = CabecalhoEsperado(Porta(), DevicePadrao);
    esperado << " - <HORA> TX -> [ENQ]"
             << "              UltimoPesoLido: -9 - Resposta: ";
    EXPECT_EQ(LinhasDoLog(log), esperado);
}

TEST_F(GenericoPty, WholeSessionInTheLogUnderOtherRegionalSettings) {
    TRegionalDeTeste r({',', '-', '.'});
    // The first reply serves the first reading. The last one in the list is repeated for further
    // requests, which keeps the second reading unstable.
    balanca.Responder(ENQ, {QByteArray::fromHex("31323334350d"), QByteArray::fromHex("02492020202003")});
    const QByteArray device = DeviceTexto();
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 12.345);
    // Skips the STX, so the five bytes start at 'I'. The first LePeso left the component inactive
    // again, and the second one therefore writes a new header.
    bal.SetPosIni(2);
    EXPECT_EQ(bal.LePeso(1500), -1); // stays unstable until the deadline
    QList<QByteArray> esperado = CabecalhoEsperado(Porta(), device);
    esperado << " - <HORA> TX -> [ENQ]"
             << " - <HORA> RX <- 12345[CR]"
             << "              UltimoPesoLido: 12,345 - Resposta: 12345[CR]";
    esperado << CabecalhoEsperado(Porta(), device);
    const QList<QByteArray> linhas = LinhasDoLog(log, '-', '.');
    ASSERT_GE(linhas.size(), esperado.size());
    EXPECT_EQ(linhas.mid(0, esperado.size()), esperado);
    // Each pass of the unstable reading writes the same three lines.
    const QList<QByteArray> passe = {" - <HORA> TX -> [ENQ]", " - <HORA> RX <- [STX]I    [ETX]",
                                     "              UltimoPesoLido: -1 - Resposta: [STX]I    [ETX]"};
    const QList<QByteArray> resto = linhas.mid(esperado.size());
    ASSERT_FALSE(resto.isEmpty());
    // How many passes fit before the deadline depends on timing, so only whole groups of three
    // lines are required. Their number must match the requests: one for the first reading and one
    // for each pass.
    ASSERT_EQ(resto.size() % 3, 0);
    for (qsizetype i = 0; i < resto.size(); i += 3)
        EXPECT_EQ(resto.mid(i, 3), passe) << "pass " << i / 3;
    EXPECT_EQ(balanca.Pedidos(), 1 + int(resto.size() / 3));
}

TEST_F(GenericoPty, ActivatingTwiceWritesOneHeaderAndOpensOnce) {
    bal.Ativar();
    bal.Ativar();
    bal.BAL()->Ativar();
    EXPECT_EQ(Cabecalhos(), 1);
    EXPECT_TRUE(bal.Device()->Ativo());
    // The port is held exclusively: a second component cannot open it meanwhile.
    PULAR_SOB_WINE("a port held exclusively");
    TVornBAL outro;
    outro.SetPorta(balanca.Caminho());
    EXPECT_ANY_THROW(outro.Ativar());
    bal.Desativar();
    EXPECT_FALSE(bal.Device()->Ativo());
    EXPECT_NO_THROW(outro.Ativar());
}

TEST_F(GenericoPty, EmptyPortActivatesTheModelOnly) {
    bal.SetPorta(QString());
    bal.Ativar();
    EXPECT_TRUE(bal.Ativo());
    EXPECT_TRUE(bal.BAL()->Ativo());
    EXPECT_FALSE(bal.Device()->Ativo());
    EXPECT_EQ(LinhasDoLog(log), CabecalhoEsperado(QByteArray(), DeviceTexto()));
    bal.Desativar();
    EXPECT_FALSE(bal.BAL()->Ativo());
}

TEST_F(GenericoPty, PortThatCannotOpenLeavesTheHeaderAndStaysInactive) {
    bal.SetPorta(PortaSerialAusente());
    const QByteArray porta = bal.Porta().toLatin1();
    const QByteArray device = DeviceTexto();
    EXPECT_ANY_THROW(bal.Ativar());
    EXPECT_FALSE(bal.Ativo());
    EXPECT_FALSE(bal.BAL()->Ativo());
    EXPECT_EQ(LinhasDoLog(log), CabecalhoEsperado(porta, device));
}

TEST_F(GenericoPty, ActivationClearsTheLastReading) {
    balanca.Responder(ENQ, {"12345"});
    bal.Ativar();
    bal.LePeso(3000);
    // The component was activated by hand, so LePeso leaves it active and the reading is still
    // there. Without this check the two expectations below could pass on a component that had read
    // nothing.
    ASSERT_FALSE(bal.UltimaResposta().isEmpty());
    bal.Desativar();
    bal.Ativar();
    EXPECT_TRUE(bal.UltimaResposta().isEmpty());
    EXPECT_EQ(bal.UltimoPesoLido(), 0);
}

TEST_F(GenericoPty, TheRowNotTheNameDecidesTheStableWait) {
    // The generic row asks again while unstable, under any name; a row that does not
    // (Toledo's) asks once and reads once, even under the generic name.
    balanca.Responder(ENQ, {"\x02IIIIII\x03"});
    const struct {
        TVornBALModelo modelo;
        const char* nome;
        bool repete;
    } casos[] = {{balGenerica, "Outra", true}, {balToledo, "Generica", false}};
    for (const auto& c : casos) {
        TModeloDeTeste m(&bal, c.nome, c.modelo);
        m.SetPosIni(2);
        m.SetPosFim(6);
        m.Ativar();
        const int antes = balanca.Pedidos();
        EXPECT_EQ(m.LePeso(1500), -1) << c.nome;
        if (c.repete)
            EXPECT_GE(balanca.Pedidos(), antes + 2) << c.nome;
        else
            EXPECT_EQ(balanca.Pedidos(), antes + 1) << c.nome;
        m.Desativar();
    }
}

TEST_F(GenericoPty, WaitingWithoutRequestsReadsWhatTheScaleSends) {
    // The exact name is needed: the first reply is unstable, and a model with another name would
    // stop after it.
    TModeloDeTeste m(&bal, "Generica");
    m.SetPosIni(1);
    m.SetPosFim(5);
    m.Ativar();
    // Slices of 6 bytes cut the text right after the first CR, so the unstable reply and the
    // stable one arrive apart and are read one after the other.
    balanca.Fatiar(6, 300);
    // A thread of its own lets the scale go on sending its slices while this one reads. It is
    // joined before the test looks at what the scale received.
    std::thread escala([&] { balanca.Enviar("I    \r00500\r"); });
    EXPECT_DOUBLE_EQ(m.EsperarPesoEstavel(5000, false), 0.5);
    escala.join();
    EXPECT_TRUE(balanca.Recebido().isEmpty());
    m.Desativar();
}

TEST_F(GenericoPty, SolicitarPesoSendsEnqAfterTheRequestLine) {
    bal.Ativar();
    bal.SolicitarPeso();
    // SolicitarPeso sends without reading, so the request stays the last line of the log. The byte
    // needs a moment to cross the pseudo-terminal, hence the wait.
    EXPECT_TRUE(balanca.EsperarRecebido(1, 2000));
    EXPECT_EQ(balanca.Recebido(), QByteArray(1, ENQ));
    EXPECT_EQ(LinhasDoLog(log).last(), QByteArray(" - <HORA> TX -> [ENQ]"));
}
