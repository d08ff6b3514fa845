#include "ModeloPty.h"
#include "VornBALMuller.h"
#include "VornBALRinnert.h"
#include "VornErros.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr double kErro = std::numeric_limits<double>::quiet_NaN(); // the interpretation raises

struct CasoMais {
    const char* hex;
    double rinnert;
    double muller;
    const char* texto;
};

const CasoMais kRespostas[] = {
    {"022b3030312e32353003", 1.25, 1250, "STX +001.250 ETX: ETX outside the seven bytes"},
    {"022b30312e32353003", 1.25, 1.25, "STX +01.250 ETX: ETX closes the field"},
    {"2b30312e323530033939", 1.25, 1.25, "ETX as seventh byte is dropped though more follows"},
    {"022d3030312e32353003", 0, 0, "STX -001.250 ETX: no +, STX spoils, first is the minus"},
    {"022d3030312e323530", 0, 1250, "STX -001.250: Muller keeps the digits"},
    {"2b3030312e3530302b3030322e353030", 1.5, 1500, "two + signs: the first field"},
    {"2b2031322e3520", 12.5, 125, "blanks around the number"},
    {"31322e35", 12.5, 125, "no +: the whole reply"},
    {"2b31322e350d0a", 0, 125, "+12.5 CR LF: CR is no blank"},
    {"2b312c3233342e35", 0, 12345, "+1,234.5: two decimal marks"},
    {"024903", -1, -1, "STX I ETX"},
    {"024e03", -2, -2, "STX N ETX"},
    {"025303", -10, -10, "STX S ETX"},
    {"0249", -1, 0, "STX I: no digits left for Muller"},
    {"2b", 0, 0, "+ alone: empty field"},
    {"2b202020", kErro, 0, "+ and blanks: nothing after trimming"},
    {"fffe", 0, 0, "garbage"},
    {"", 0, 0, "empty reply"},
};

void Conferir(double (*interpretar)(const QByteArray&, char), const QByteArray& resposta, char separador,
              double esperado, const char* texto) {
    if (std::isnan(esperado))
        EXPECT_THROW(interpretar(resposta, separador), EVornErro) << texto;
    else
        EXPECT_DOUBLE_EQ(interpretar(resposta, separador), esperado)
            << texto << " (separator " << separador << ")";
}
} // namespace

TEST(RinnertInterpretation, SevenBytesAfterPlusUnderBothSeparators) {
    for (const char separador : {'.', ','})
        for (const auto& c : kRespostas)
            Conferir(InterpretarRinnert, QByteArray::fromHex(c.hex), separador, c.rinnert, c.texto);
}

TEST(MullerInterpretation, DigitsOnlyWithoutEtxUnderBothSeparators) {
    for (const char separador : {'.', ','})
        for (const auto& c : kRespostas)
            Conferir(InterpretarMuller, QByteArray::fromHex(c.hex), separador, c.muller, c.texto);
}

namespace {
class RinnertMullerPty : public ModeloPty {};
} // namespace

TEST(RinnertMullerReading, AskAgainWhileUnstable) {
    const char ENQ = '\x05';
    const QByteArray instavel = QByteArray::fromHex("024903");           // STX I ETX
    const QByteArray peso = QByteArray::fromHex("022b3030312e32353003"); // STX +001.250 ETX
    const QByteArray excesso = QByteArray::fromHex("025303");            // STX S ETX
    struct {
        TVornBALModelo modelo;
        QList<QByteArray> respostas;
        double peso;
        int pedidos;
    } casos[] = {
        {balRinnert, {instavel, instavel, peso}, 1.25, 3},
        {balMuller, {instavel, instavel, peso}, 1250, 3},
        {balRinnert, {excesso, peso}, -10, 1},
        {balMuller, {excesso, peso}, -10, 1},
    };
    for (const auto& c : casos) {
        TBalancaPty escala;
        TVornBAL componente;
        componente.SetModelo(c.modelo);
        componente.SetPorta(escala.Caminho());
        escala.Responder(ENQ, c.respostas);
        EXPECT_DOUBLE_EQ(componente.LePeso(10000), c.peso) << componente.ModeloStr().toStdString();
        EXPECT_EQ(escala.Pedidos(), c.pedidos) << componente.ModeloStr().toStdString();
        EXPECT_EQ(escala.Recebido(), QByteArray(c.pedidos, ENQ));
    }
}

TEST_F(RinnertMullerPty, UnstableUntilTheDeadlineAsksOnEveryPass) {
    Preparar(balMuller);
    balanca.Responder(ENQ, {QByteArray::fromHex("022b4903")}); // STX +I ETX
    EXPECT_EQ(bal.LePeso(1000), -1);
    EXPECT_GE(balanca.Pedidos(), 2);
    const QList<QByteArray> linhas = Leitura();
    EXPECT_EQ(linhas.count(" - <HORA> TX -> [ENQ]"), balanca.Pedidos());
    EXPECT_EQ(linhas.last(), "              UltimoPesoLido: -1 - Resposta: [STX]+I[ETX]");
}
