// The protocol base: construction, the generic interpretation and the log helpers
// every model writes its lines with.
#include "VornBALClass.h"

#include "LogDeTeste.h"
#include "MensagemDoErro.h"
#include "RegionalDeTeste.h"
#include "VornBAL.h"
#include "VornDevice.h"
#include "VornErros.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A model that only opens the protected helpers to the tests.
class TModeloDeTeste : public TVornBALClass {
public:
    // Without a name the object keeps the model string that the base constructor gave it.
    explicit TModeloDeTeste(QObject* dono, const char* nome = nullptr) : TVornBALClass(dono) {
        if (nome) fpModeloStr = QString::fromLatin1(nome);
    }
    using TVornBALClass::EsperarPesoEstavel;
    using TVornBALClass::RegistrarResposta;
    using TVornBALClass::RegistrarResultado;
    using TVornBALClass::RegistrarSolicitacao;
    // RegistrarResultado prints the stored last weight and takes none as an argument, so a test
    // has to plant it here first.
    void DefinirPeso(double p) { fpUltimoPesoLido = p; }
};

QString MensagemDaConstrucao(QObject* dono) {
    return MensagemDoErro([dono] { TVornBALClass c(dono); });
}
} // namespace

TEST(ProtocolBase, OnlyTheScaleComponentMayOwnIt) {
    const QString mensagem = QStringLiteral("Essa Classe deve ser instanciada por TVornBAL");
    QObject outro;
    TVornDevice device;
    EXPECT_EQ(MensagemDaConstrucao(nullptr), mensagem);
    EXPECT_EQ(MensagemDaConstrucao(&outro), mensagem);
    EXPECT_EQ(MensagemDaConstrucao(&device), mensagem);
    TVornBAL bal;
    EXPECT_EQ(MensagemDaConstrucao(&bal), QString());
}

TEST(ProtocolBase, NewObjectStartsCleanAndResetsTheLineSettings) {
    TVornBAL bal;
    TVornDevice& d = *bal.Device();
    d.SetPorta(QStringLiteral("/dev/ttyS7"));
    d.SetTimeOut(4);
    d.SetBaud(19200);
    d.SetData(7);
    d.SetParity(pEven);
    d.SetStop(s2);
    d.SetHandShake(hsRTS_CTS);
    // The component already has a model of its own, yet building a second one on it rewrites the
    // shared device: the line settings go back to their defaults, while port and time-out stay.
    // The values set above all differ from the defaults, so a setting left untouched would show.
    TVornBALClass m(&bal);
    EXPECT_EQ(d.Baud(), 9600);
    EXPECT_EQ(d.Data(), 8);
    EXPECT_EQ(d.Parity(), pNone);
    EXPECT_EQ(d.Stop(), s1);
    EXPECT_EQ(d.HandShake(), hsNenhum);
    EXPECT_FALSE(d.HardFlow());
    EXPECT_EQ(d.Porta(), QStringLiteral("/dev/ttyS7"));
    EXPECT_EQ(d.TimeOut(), 4);
    EXPECT_EQ(m.ModeloStr(), QStringLiteral("Generica"));
    EXPECT_FALSE(m.Ativo());
    EXPECT_TRUE(m.ArqLOG().isEmpty());
    EXPECT_EQ(m.PosIni(), 0);
    EXPECT_EQ(m.PosFim(), 0);
    EXPECT_EQ(m.UltimoPesoLido(), 0);
    EXPECT_TRUE(m.UltimaResposta().isEmpty());
}

struct CasoGenerico {
    const char* hex; // the reply
    // posIni counts from 1, and posFim works as a length, not as an end position: start 2 with 6
    // takes the six bytes 001250, which gives 1.25. Start 3 with 100 on '12345' is cut to '345',
    // which gives 0.345.
    int posIni, posFim;
    bool erro; // the field is empty: the interpretation fails
    double peso;
};

TEST(GenericInterpretation, TableOfRepliesUnderBothSeparators) {
    const CasoGenerico casos[] = {
        {"31323334350d", 1, 5, false, 12.345},   // '12345' CR
        {"312e353030", 1, 5, false, 1.5},        // '1.500'
        {"312c353030", 1, 5, false, 1.5},        // '1,500'
        {"4920202020", 1, 5, false, -1},         // 'I' and four blanks
        {"4e30303130", 1, 5, false, -2},         // 'N0010'
        {"5331323334", 1, 5, false, -10},        // 'S1234'
        {"4131323334", 1, 5, false, 0},          // 'A1234'
        {"3132333435", 0, 0, false, 0},          // no positions, no weight
        {"", 1, 5, false, 0},                    // empty reply
        {"313233343536", 0, 3, false, 0.123},    // start 0 counts as 1
        {"313233343536", -4, 3, false, 0.123},   // so does a negative one
        {"2d30303031", 1, 5, false, -0.001},     // '-0001'
        {"02202031322e3503", 2, 7, false, 12.5}, // blanks trimmed inside the field
        {"3132333435", 3, 100, false, 0.345},    // the length is clipped
        {"0230303132353003", 2, 6, false, 1.25},
        {"3132333435", 6, 5, true, 0},               // start beyond the reply
        {"3132202020200d", 3, 5, true, 0},           // blanks only
        {"3132333435", 1, -1, true, 0},              // negative length
        {"3132333435", 0, 0, false, 0},              // both zero wins over everything
        {"2b312e35", 1, 4, false, 1.5},              // '+1.5'
        {"312e352e36", 1, 5, false, 0},              // '1.5.6' converts to nothing, '1' is no letter
        {"3939393939393939393939", 1, 11, false, 0}, // beyond 32 bits: not a number
    };
    for (char separador : {'.', ','}) {
        for (const auto& c : casos) {
            const QByteArray resposta = QByteArray::fromHex(c.hex);
            if (c.erro) {
                EXPECT_TRUE(InterpretarGenerico(resposta, c.posIni, c.posFim, separador).Falha)
                    << c.hex << " sep " << separador;
            } else {
                EXPECT_DOUBLE_EQ(InterpretarGenerico(resposta, c.posIni, c.posFim, separador).Valor, c.peso)
                    << c.hex << " " << c.posIni << "/" << c.posFim << " sep " << separador;
            }
        }
    }
}

TEST(GenericInterpretation, ModelUsesTheSystemSeparatorAndKeepsItsState) {
    TRegionalDeTeste r({',', '/', ':'});
    TVornBAL bal;
    bal.SetPosIni(1);
    bal.SetPosFim(6);
    EXPECT_DOUBLE_EQ(bal.InterpretarRepostaPeso("12.345"), 12.345);
    EXPECT_DOUBLE_EQ(bal.InterpretarRepostaPeso("12,345"), 12.345);
    EXPECT_DOUBLE_EQ(bal.InterpretarRepostaPeso("012345"), 12.345);
    EXPECT_THROW(bal.InterpretarRepostaPeso("      "), EVornErro);
    // Interpreting only returns a weight. The stored weight and reply keep their initial values,
    // even after the call that threw.
    EXPECT_EQ(bal.UltimoPesoLido(), 0);
    EXPECT_TRUE(bal.UltimaResposta().isEmpty());
}

TEST(LogLines, VariantsTheModelsWrite) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("log.txt"));
    TVornBAL bal;
    TModeloDeTeste m(&bal);
    m.SetArqLOG(log);
    m.RegistrarSolicitacao(QByteArray::fromHex("1b50"));
    m.RegistrarResposta(QByteArray::fromHex("0231322e3503"));
    m.RegistrarResposta(QByteArray::fromHex("0231322e3503"), true);
    m.DefinirPeso(12.5);
    m.RegistrarResultado(QByteArray::fromHex("0231322e3503"));
    m.DefinirPeso(-10);
    m.RegistrarResultado("S", "Toledo B", true);
    m.RegistrarResultado(QByteArray(), QByteArray(), true);
    const QList<QByteArray> esperado = {
        " - <HORA> TX -> [ESC]P",
        " - <HORA> RX <- [STX]12.5[ETX]",
        "- <HORA> RX <- [STX]12.5[ETX]",
        "              UltimoPesoLido: 12.5 - Resposta: [STX]12.5[ETX]",
        "              UltimoPesoLido: -10 - Resposta: S - Protocolo: Toledo B",
        "              UltimoPesoLido: -10 - Resposta:  - Protocolo: ",
    };
    EXPECT_EQ(LinhasDoLog(log), esperado);
}

TEST(LogLines, NothingWithoutAFileName) {
    QTemporaryDir dir;
    const QString antes = QDir::currentPath();
    // A log written under a relative name would land in the current directory, so the test moves
    // into an empty one and looks for entries afterwards.
    QDir::setCurrent(dir.path());
    {
        TVornBAL bal;
        TModeloDeTeste m(&bal);
        m.RegistrarSolicitacao("x");
        m.RegistrarResposta("x");
        m.RegistrarResultado("x");
        // An empty port lets activation go through without opening a device.
        bal.SetPorta(QString());
        bal.Ativar();
        bal.Desativar();
    }
    // The current directory belongs to the whole process, so later tests need it put back. The
    // inner block has already destroyed the component, so a file written on destruction would be
    // found too.
    QDir::setCurrent(antes);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}
