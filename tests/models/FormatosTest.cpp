// The shape of each model's well-formed frame at its boundaries: what a reading
// record calls a recognised reply, so that noise never reads as a weight.
#include "Hex.h"
#include "VornBALModelo.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameShape, EachModelsFrameAtItsBoundaries) {
    const QByteArray toledo2090Linha = H("02 20 78 20 30303031323530") + QByteArray(5, ' ');
    const struct {
        TVornBALModelo modelo;
        const char* nome;
        QByteArray quadro;
        bool forma;
    } casos[] = {
        {balFilizola, "STX, one byte, ETX", H("02 30 03"), true},
        {balFilizola, "STX ETX: no weight", H("02 03"), false},
        {balFilizola, "a byte after the ETX", H("02 303031323530 03 0d"), false},
        {balFilizola, "a control byte in the weight", H("02 3030 0d 323530 03"), false},
        {balDigitron, "eight bytes", H("02 30303031323530"), true},
        {balDigitron, "seven bytes", H("02 303030313235"), false},
        {balDigitron, "line break after the field", H("02 30303031323530 0d0a"), true},
        {balDigitron, "a ninth byte that is no control", H("02 30303031323530 30"), false},
        {balLibratek, "status, field, line break", "ST,GS,+001.2500kg\r\n", true},
        {balLibratek, "fifteen bytes before the break", "ST,GS,+001.2500\r", true},
        {balLibratek, "fourteen", "ST,GS,+001.250\r", false},
        {balLibratek, "no line break", "ST,GS,+001.2500kg", false},
        {balLibratek, "US and OL are statuses", "US,GS,+001.2500kg\r\n", true},
        {balLibratek, "any other status", "XX,GS,+001.2500kg\r\n", false},
        {balLibratek, "bytes after the break", "ST,GS,+001.2500kg\r\nST", false},
        {balLider, "SOH, weight, E, STX", H("01 2020312e323530 45 02"), true},
        {balLider, "I for unstable", H("01 2020312e323530 49 02"), true},
        {balLider, "no SOH", H("2020312e323530 45 02"), false},
        {balLider, "a control byte in the weight", H("01 2020310d323530 45 02"), false},
        {balToledo, "layout B", H("02 20312c323530 03"), true},
        {balToledo, "layout C", H("02 20303031323530 0d"), true},
        {balToledo, "layout B, a byte after the ETX", H("02 20312c323530 03 41"), false},
        {balToledo, "a control byte in the weight", H("02 2031 0a 323530 03"), false},
        {balToledo, "no STX", H("20312c323530 03"), false},
        {balRinnert, "+ seven bytes ETX", H("02 2b 3030312e323530 03"), true},
        {balMuller, "+ six digits ETX", H("02 2b 303031323530 03"), true},
        {balMuller, "a point in seven bytes without their ETX", H("02 2b 3030312e323530 03"), false},
        {balSaturno, "weight, E, line break", "001.250E\r\n", true},
        {balSaturno, "no status letter", "001.250\r\n", false},
        {balSaturno, "a byte after the letter", "001.250Ex\r\n", false},
        {balUranoPOP, "PESO L:, weight, kg", "PESO L: 1,250kg\r\n", true},
        {balUranoPOP, "a byte after the line break", "PESO L: 1,250kg\r\nx", false},
        {balToledo2090, "16-byte second line", H("0d0a") + toledo2090Linha + H("0d0a"), true},
        {balToledo2090, "15-byte second line", H("0d0a") + toledo2090Linha.chopped(1) + H("0d0a"), false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FichaModelo(c.modelo).Formato(c.quadro, 0, 0), c.forma)
            << NomeModelo(c.modelo).toStdString() << ": " << c.nome;
}

} // namespace
