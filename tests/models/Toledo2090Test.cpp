/*
 * Checks the Toledo 2090 interpretation, which reads the second line of a packet, and then the
 * same reading through LePeso on a pseudo-terminal. The length of that line chooses the divisor
 * and its status letter the sign or overload. Since the line is found by counting breaks, bytes
 * that came before the request can decide whether a packet is readable.
 */
#include "ComponentePty.h"
#include "TabelaLeituras.h"
#include "VornBALToledo2090.h"

namespace {

// Line 2 of 16 bytes: STX, a blank, the status letter, a blank, 7 weight bytes, 5 blanks.
QByteArray Quadro(const char* statusHex, const char* pesoHex = "30303031323530") {
    // The default weight is 0001250. At 16 bytes it is divided by 1000 and gives 1.25; a row that
    // appends one byte makes 17, and the divisor 100 gives 12.5.
    return H("02 20") + H(statusHex) + H("20") + H(pesoHex) + QByteArray(5, ' ');
}
// The leading CR LF makes an empty first line, so that linha2 is the second; the closing one
// starts no third line.
QByteArray Pacote(const QByteArray& linha2) {
    return H("0d0a") + linha2 + H("0d0a");
}

TEST(Toledo2090Interpretation, SecondLineStatusAndLength) {
    // Fewer than two lines is an error, except for an empty packet, which gives 0. A second line
    // of the wrong length, or with no number, gives 0 whatever its status. The r negates what was
    // read, so -001250 becomes 1.25.
    ConferirLeituras(
        {
            {"x: the weight", Pacote(Quadro("78")), 1.25},
            {"r: negated weight", Pacote(Quadro("72")), -1.25},
            {"s: overload", Pacote(Quadro("73")), -10},
            {"X upper case", Pacote(Quadro("58")), 1.25},
            {"R upper case", Pacote(Quadro("52")), -1.25},
            {"S upper case", Pacote(Quadro("53")), -10},
            {"other status letter", Pacote(Quadro("61")), 1.25},
            {"17 bytes: divisor 100", Pacote(Quadro("78") + "A"), 12.5},
            {"17 bytes, STX in byte 2", Pacote(H("20 02 78 20 30303031323530") + QByteArray(6, ' ')), 12.5},
            {"16 bytes, STX in byte 2", Pacote(H("20 02 78 20 30303031323530") + QByteArray(5, ' ')), 1.25},
            {"no STX in byte 1 or 2", Pacote(H("20 20 02 20 30303031323530") + QByteArray(5, ' ')), 0},
            {"15 bytes", Pacote(Quadro("78").left(15)), 0},
            {"18 bytes", Pacote(Quadro("78") + "AB"), 0},
            {"decimal point, 16 bytes", Pacote(Quadro("78", "3030312e323530")), 1.25},
            {"decimal point, 17 bytes", Pacote(Quadro("78", "3030312e323530") + "A"), 1.25},
            {"decimal comma, r", Pacote(Quadro("72", "3030312c323530")), -1.25},
            {"signed weight, r", Pacote(Quadro("72", "2d303031323530")), 1.25},
            {"no number: 0 even for s", Pacote(Quadro("73", "41414141414141")), 0},
            {"no number: 0 for x", Pacote(Quadro("78", "20202020202020")), 0},
            {"first line not empty", H("414243 0d0a") + Quadro("78") + H("0d0a 6a756e6b"), 1.25},
            {"CR alone ends a line", H("0d") + Quadro("78") + H("0d"), 1.25},
            {"LF alone ends a line, no break at the end", H("0a") + Quadro("78"), 1.25},
            {"LF CR is two breaks", H("0a0d") + Quadro("78") + H("0d0a"), 0},
            {"a NUL cuts line 2 short", H("0d0a") + Quadro("78").left(8) + H("00") + Quadro("78").mid(8), 0},
            {"a break at the end starts no line", H("414243 0d0a 0d0a"), 0},
            {"empty packet", QByteArray(), 0},
            {"one line only: frame CR LF", Quadro("78") + H("0d0a"), Falha},
            {"one line without break", Quadro("78"), Falha},
            {"a NUL before line 2", H("4142 00 0d0a") + Quadro("78"), Falha},
            {"NUL first", H("00 0d0a") + Quadro("78"), Falha},
            {"breaks only: CR LF", H("0d0a"), Falha},
        },
        InterpretarToledo2090);
}

class Toledo2090Pty : public TComponentePty<> {
protected:
    void SetUp() override { Preparar(balToledo2090); }
};

TEST_F(Toledo2090Pty, BytesWaitingBeforeTheRequestComeFirstInThePacket) {
    const QByteArray quadro = Quadro("78");
    balanca.Responder(ENQ, {quadro + H("0d0a")});
    balanca.Enviar(H("0d0a"));
    // The break must be waiting before the request goes out; arriving after the frame, it would
    // not supply the empty first line.
    ASSERT_TRUE(Aguardando(2));
    // A purge would leave one line only, which reads as -9.
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 1.25);
    EXPECT_EQ(bal.UltimaResposta(), H("0d0a") + quadro + H("0d0a"));
    EXPECT_EQ(balanca.Recebido(), QByteArray(1, ENQ));
    // The bytes already waiting get no log line ahead of the request.
    EXPECT_EQ(Leitura().first(), QByteArray(" - <HORA> TX -> [ENQ]"));
}

TEST_F(Toledo2090Pty, APacketOfOneLineReadsAsAnError) {
    balanca.Responder(ENQ, {Quadro("78") + H("0d0a")});
    // The interpretation raises an error for a single line, and LePeso turns it into -9 while
    // keeping the reply.
    EXPECT_EQ(bal.LePeso(3000), -9);
    EXPECT_EQ(bal.UltimaResposta(), Quadro("78") + H("0d0a"));
}

} // namespace
