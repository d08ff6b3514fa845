// The model classes behind the component: which class and name each model gets, and
// the models that keep the base request and read, end to end.
#include "BalancaPty.h"
#include "ComponentePty.h"
#include "Hex.h"
#include "VornBAL.h"
#include "VornBALAFTS.h"
#include "VornBALClass.h"
#include "VornBALDigitron.h"
#include "VornBALFilizola.h"
#include "VornBALLibratek.h"
#include "VornBALLider.h"
#include "VornBALLucasTec.h"
#include "VornBALMagellan.h"
#include "VornBALMagna.h"
#include "VornBALMuller.h"
#include "VornBALRinnert.h"
#include "VornBALSaturno.h"
#include "VornBALToledo.h"
#include "VornBALToledo2090.h"
#include "VornBALToledo2180.h"
#include "VornBALUrano.h"
#include "VornBALUranoPOP.h"
#include "VornCodigos.h"
#include "VornErros.h"

#include <QList>

#include <gtest/gtest.h>

#include <optional>
#include <typeinfo>

namespace {

TEST(ModelClasses, EachModelGetsItsClassAndName) {
    struct Caso {
        TVornBALModelo modelo;
        const std::type_info& classe;
        const char* nome;
    } casos[] = {
        {balToledo, typeid(TVornBALToledo), "Toledo"},
        {balToledo2090, typeid(TVornBALToledo2090), "Toledo 2090"},
        {balToledo2180, typeid(TVornBALToledo2180), "Toledo 2180"},
        {balFilizola, typeid(TVornBALFilizola), "Filizola"},
        {balUrano, typeid(TVornBALUrano), "Urano"},
        {balUranoPOP, typeid(TVornBALUranoPOP), "Urano"},
        {balMagna, typeid(TVornBALMagna), "Magna"},
        {balMagellan, typeid(TVornBALMagellan), "Magellan"},
        {balLucasTec, typeid(TVornBALLucasTec), "LucasTec"},
        {balLider, typeid(TVornBALLider), "Lider"},
        {balLibratek, typeid(TVornBALLibratek), "Libratek"},
        {balSaturno, typeid(TVornBALSaturno), "Saturno"},
        {balAFTS, typeid(TVornBALAFTS), "AFTS"},
        {balDigitron, typeid(TVornBALDigitron), "Digitron"},
        {balRinnert, typeid(TVornBALRinnert), "Rinnert"},
        {balMuller, typeid(TVornBALMuller), "Muller"},
    };
    TVornBAL bal;
    for (const Caso& c : casos) {
        bal.SetModelo(c.modelo);
        const TVornBALClass& modelo = *bal.BAL();
        EXPECT_EQ(typeid(modelo), c.classe) << c.nome;
        EXPECT_EQ(bal.ModeloStr(), QString::fromLatin1(c.nome));
    }
}

TEST(ModelClasses, TheComponentForwardsToTheModelsInterpretation) {
    TVornBAL bal;
    bal.SetModelo(balToledo);
    EXPECT_DOUBLE_EQ(bal.InterpretarRepostaPeso(H("02 20 312c323530 03")), 1.25);
    EXPECT_EQ(static_cast<TVornBALToledo*>(bal.BAL())->Protocolo(), QByteArray("Protocolo B"));
    bal.SetModelo(balMagna);
    EXPECT_THROW(bal.InterpretarRepostaPeso(H("5045534f 20 6b67 0d0a")), EVornErro);
}

TEST(ModelsWithTheBaseRead, OneRequestOneReadWithTheModelsInterpretation) {
    struct {
        TVornBALModelo modelo;
        QByteArray resposta;
        double peso;
    } casos[] = {
        {balSaturno, H("b0b0b12eb2b5b0450d0a"), 1.25}, // high-bit 001.250 E CR LF
        {balAFTS, H("783035322e3130307878"), 1.25},    // x052.100xx
        {balDigitron, H("78303031323530"), 12.5},      // x001250
        {balDigitron, H("78"), -9},                    // no field: an error while reading
    };
    for (const auto& c : casos) {
        TBalancaPty escala;
        TVornBAL componente;
        componente.SetModelo(c.modelo);
        componente.SetPorta(escala.Caminho());
        escala.Responder(VornControle::ENQ, {c.resposta});
        EXPECT_DOUBLE_EQ(componente.LePeso(2000), c.peso) << componente.ModeloStr().toStdString();
        EXPECT_EQ(componente.UltimaResposta(), c.resposta);
        EXPECT_EQ(escala.Recebido(), QByteArray(1, VornControle::ENQ));
    }
}

// The models that ask again while the scale reports an unstable weight; anything
// else ends the reading, and with no time left nothing is asked.
TEST(ModelReads, AskAgainWhileUnstable) {
    const QByteArray filizola = H("02 303031323530 03");
    const QByteArray filizolaInstavel = H("02 4949494949 03");
    const QByteArray urano = H("5045534f3a 20 312c323530 6b67");
    const QByteArray uranoInstavel = H("2020 5045534f3a 20 312c323530 6b67");
    const QByteArray mais = H("022b3030312e32353003"); // STX +001.250 ETX
    const QByteArray maisInstavel = H("024903");       // STX I ETX
    const QByteArray maisExcesso = H("025303");        // STX S ETX
    struct {
        TVornBALModelo modelo;
        QList<QByteArray> respostas;
        double peso;
        int pedidos;
    } casos[] = {
        {balFilizola, {filizolaInstavel, filizolaInstavel, filizolaInstavel, filizola}, 1.25, 4},
        {balFilizola, {H("02 5353535353 03"), filizola}, -10, 1},
        {balUrano, {uranoInstavel, uranoInstavel, uranoInstavel, urano}, 1.25, 4},
        {balUrano, {H("5045534f3a 2d 312c323530 6b67"), urano}, -2, 1},
        {balRinnert, {maisInstavel, maisInstavel, mais}, 1.25, 3},
        {balMuller, {maisInstavel, maisInstavel, mais}, 1250, 3},
        {balRinnert, {maisExcesso, mais}, -10, 1},
        {balMuller, {maisExcesso, mais}, -10, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(NomeModelo(c.modelo).toStdString());
        TComponenteNaPty<> p;
        p.Preparar(c.modelo);
        p.balanca.Responder(VornControle::ENQ, c.respostas);
        EXPECT_DOUBLE_EQ(p.bal.LePeso(10000), c.peso);
        EXPECT_EQ(p.balanca.Pedidos(), c.pedidos);
        EXPECT_EQ(p.balanca.Recebido(), QByteArray(c.pedidos, VornControle::ENQ));
        EXPECT_EQ(p.bal.LePeso(0), -1);
        EXPECT_EQ(p.balanca.Pedidos(), c.pedidos);
    }
}

// Magna asks with "P", Magellan with "W", after a purge of what came before.
TEST(ModelReads, OwnRequestByteAfterAPurge) {
    struct {
        TVornBALModelo modelo;
        char pedido;
        QByteArray antes, resposta;
        QList<QByteArray> leitura;
    } casos[] = {
        {balMagna,
         'P',
         H("5045534f 20 39 6b67 0d0a"),
         H("5045534f 20 312e323530 6b67 0d0a"),
         {" - <HORA> TX -> P", " - <HORA> RX <- PESO 1.250kg[CR][LF]",
          "              UltimoPesoLido: 1.25 - Resposta: PESO 1.250kg[CR][LF]"}},
        {balMagellan,
         'W',
         H("02 39 03"),
         H("02 312e323530 03"),
         {" - <HORA> TX -> W", " - <HORA> RX <- [STX]1.250[ETX]",
          "              UltimoPesoLido: 1.25 - Resposta: [STX]1.250[ETX]"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(NomeModelo(c.modelo).toStdString());
        TComponenteNaPty<> p;
        p.Preparar(c.modelo);
        p.balanca.Responder(c.pedido, {c.resposta});
        p.balanca.Enviar(c.antes);
        ASSERT_TRUE(p.Aguardando(int(c.antes.size())));
        EXPECT_DOUBLE_EQ(p.bal.LePeso(3000), 1.25);
        EXPECT_EQ(p.balanca.Recebido(), QByteArray(1, c.pedido));
        EXPECT_EQ(p.Leitura(), c.leitura);
    }
}

// A long frame with status bit 3 switches Toledo and Magellan to two implied decimals
// until the model is chosen again.
TEST(ModelReads, TwoDecimalsLastUntilTheModelIsChosenAgain) {
    const QByteArray longo = H("02 20 303031323530 28") + QByteArray(12, 'A') + H("0d");
    const QByteArray curto = H("02 303031323530 0d");
    struct {
        TVornBALModelo modelo, outro;
        char pedido;
    } casos[] = {{balToledo, balFilizola, VornControle::ENQ}, {balMagellan, balMagna, 'W'}};
    for (const auto& c : casos) {
        SCOPED_TRACE(NomeModelo(c.modelo).toStdString());
        TComponenteNaPty<> p;
        p.Preparar(c.modelo);
        p.balanca.Responder(c.pedido, {longo, curto});
        EXPECT_DOUBLE_EQ(p.bal.LePeso(3000), 12.5);
        EXPECT_DOUBLE_EQ(p.bal.LePeso(3000), 12.5);
        p.bal.Desativar();
        p.bal.SetModelo(c.outro);
        p.bal.SetModelo(c.modelo);
        EXPECT_DOUBLE_EQ(p.bal.InterpretarRepostaPeso(curto), 1.25);
    }
}

TEST(ModelRow, EachModelAsksWithItsOwnBytesOrOnlyListens) {
    for (int m = 0; m < QuantidadeModelos; ++m) {
        const auto modelo = TVornBALModelo(m);
        QByteArray esperado = H("05");
        if (modelo == balMagna) esperado = "P";
        if (modelo == balMagellan) esperado = "W";
        if (modelo == balLider || modelo == balLibratek) esperado.clear();
        EXPECT_EQ(FichaModelo(modelo).PedidoDeLeitura(), esperado) << m;
    }
}

// A stream divides into the model's frames: each complete one in order, the line
// breaks after it its own, and the start of the next one left for more bytes.
TEST(ModelRow, AStreamDividesIntoTheModelsFrames) {
    struct {
        TVornBALModelo modelo;
        QByteArray recebido;
        QList<QByteArray> quadros;
        QByteArray resto;
    } casos[] = {
        {balLibratek,
         "ST,GS,+001.0000kg\r\nST,GS,+002.0000kg\r\nST,GS",
         {"ST,GS,+001.0000kg\r\n", "ST,GS,+002.0000kg\r\n"},
         "ST,GS"},
        // The LF of a CR LF that came with the next read is the last frame's.
        {balLibratek, "\nST,GS,+001.0000kg\r", {"ST,GS,+001.0000kg\r"}, ""},
        {balFilizola, H("02 303031323530 03 02 3030"), {H("02 303031323530 03")}, H("02 3030")},
        {balLider, H("01 2020312e323530 45 02 01 2020"), {H("01 2020312e323530 45 02")}, H("01 2020")},
        {balToledo2180,
         "P`001250\rP`001250\rP`001250\rP`001250\rP`001250\rP`0012",
         {"P`001250\rP`001250\rP`001250\rP`001250\rP`001250\r"},
         "P`0012"},
        {balToledo2180, "P`001250\rP`001250\r", {}, "P`001250\rP`001250\r"},
        // Nothing marks the end of a Toledo 2090 packet: one read is one frame.
        {balToledo2090, H("0d0a 02 307830"), {H("0d0a 02 307830")}, ""},
        // Bytes that never end a frame are one reading once they pass a terminated read's limit.
        {balFilizola, QByteArray(5000, 'X'), {QByteArray(5000, 'X')}, ""},
    };
    for (const auto& c : casos) {
        QByteArray recebido = c.recebido;
        EXPECT_EQ(FichaModelo(c.modelo).SepararQuadros(recebido), c.quadros)
            << c.recebido.toHex().toStdString();
        EXPECT_EQ(recebido, c.resto) << c.recebido.toHex().toStdString();
    }
}

} // namespace
