/*
 * Tests the reading of the device's parameter string, mostly without a device. ValorDoParametro
 * finds the raw text of one key, and LerParamsString turns the whole string into optional fields,
 * leaving a field empty when its key is absent or its value does not read. ChavesDesconhecidas and
 * ValorIlegivel report what that reading passes over in silence: unknown words and unreadable
 * values. VerificarFaixas then checks the ranges of the fields that were read, so a number out of
 * range is no reading error and raises only in that last step.
 */
#include "VornParamsString.h"

#include "VornDevice.h"
#include "VornErros.h"

#include <gtest/gtest.h>

TEST(ParamsStringValor, KeyThenOptionalEqualsThenUpToTheNextBlank) {
    // Blanks are skipped on both sides of one optional equals sign, so "BAUD =  4800" gives 4800.
    // Only one sign is consumed: "BAUD==5" keeps the second as part of the value. A missing key
    // and a missing value both give an empty result.
    const struct {
        const char* linha;
        const char* chave;
        const char* valor;
    } casos[] = {
        {"BAUD=19200 DATA=7", "BAUD", "19200"},
        {"BAUD 4800", "BAUD", "4800"},
        {"BAUD =  4800 DATA=7", "BAUD", "4800"},
        {"BAUD=   ", "BAUD", ""},
        {"DATA=7", "BAUD", ""},
        {"BAUD==5", "BAUD", "=5"},
        {"STOP=1,5 PARITY=E", "STOP", "1,5"},
        {"XBAUDY=1", "BAUD", "Y=1"}, // the key is found anywhere in the line
        {"HANDSHAKE=RTS/CTS HARDFLOW", "HANDSHAKE", "RTS/CTS"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValorDoParametro(c.linha, c.chave), QByteArray(c.valor)) << c.linha;
}

TEST(ParamsStringValor, AValueReachesAtMost200CharactersPastItsKey) {
    const QByteArray longo(250, '7');
    // The limit counts everything after the key. The equals sign uses one of the 200 characters,
    // which leaves 199 digits.
    EXPECT_EQ(ValorDoParametro("BAUD=" + longo, "BAUD"), longo.left(199));
    // Here eleven blanks, the equals sign and one more blank use 13 characters, which leaves 187.
    EXPECT_EQ(ValorDoParametro("BAUD " + QByteArray(10, ' ') + "= " + longo, "BAUD"), longo.left(187));
}

TEST(ParamsStringLeitura, TableOfStrings) {
    struct Caso {
        const char* texto;
        // An empty optional means that the field must stay unset, which is different from a value
        // of 0: MAXBANDWIDTH=0 is expected as 0. Rows are filled by position, so the order of
        // these members matters, and the defaults let a row stop early.
        std::optional<int> baud = {}, data = {};
        std::optional<QChar> paridade = {};
        std::optional<TVornSerialStop> stop = {};
        bool hard = false, soft = false;
        std::optional<TVornHandShake> handshake = {};
        std::optional<int> banda = {}, contagem = {}, intervalo = {};
    };
    const Caso casos[] = {
        {"baud=19200 parity=e stop=2 handshake=rts/cts", 19200, {}, QChar('E'), s2, false, false, hsRTS_CTS},
        {"BAUD 4800", 4800, {}, {}, {}, false, false, {}},
        {"PARITY=X", {}, {}, {}, {}, false, false, {}},
        {"PARITY=space", {}, {}, QChar('S'), {}, false, false, {}},
        {"BAUD=abc", {}, {}, {}, {}, false, false, {}},
        {"BAUD=10", 10, {}, {}, {}, false, false, {}},
        {"  STOP=1,5  ", {}, {}, {}, s1eMeio, false, false, {}},
        {"STOP=1.5", {}, {}, {}, {}, false, false, {}},
        {"STOP=1", {}, {}, {}, s1, false, false, {}},
        {"HANDSHAKE=XON/XOFF SOFTFLOW", {}, {}, {}, {}, false, true, hsXON_XOFF},
        {"HANDSHAKE=DTR/DSR", {}, {}, {}, {}, false, false, hsDTR_DSR},
        {"HANDSHAKE= MAXBANDWIDTH=0", {}, {}, {}, {}, false, false, {}, 0},
        {"hardflow", {}, {}, {}, {}, true, false, {}},
        {"BAUD=9600 DATA=8 PARITY=N STOP=1 HANDSHAKE= MAXBANDWIDTH=0 SENDBYTESCOUNT=0 SENDBYTESINTERVAL=0",
         9600,
         8,
         QChar('N'),
         s1,
         false,
         false,
         {},
         0,
         0,
         0},
        {"DATA=7 MAXBANDWIDTH=960 SENDBYTESCOUNT=4 SENDBYTESINTERVAL=50",
         {},
         7,
         {},
         {},
         false,
         false,
         {},
         960,
         4,
         50},
        {"SENDBYTESCOUNT=-3 DATA=+7", {}, 7, {}, {}, false, false, {}, {}, -3},
        {"BAUD=99999999999", {}, {}, {}, {}, false, false, {}}, // not a 32-bit number
        {"", {}, {}, {}, {}, false, false, {}},
    };
    for (const auto& c : casos) {
        // The rows cover what the reading tolerates: parity goes by its first letter in either
        // case, one and a half stop bits need a comma, and a signed number is accepted. BAUD=10
        // comes back as 10 because ranges are not checked here.
        const TParamsString p = LerParamsString(QString::fromLatin1(c.texto));
        EXPECT_EQ(p.Baud, c.baud) << c.texto;
        EXPECT_EQ(p.Data, c.data) << c.texto;
        EXPECT_EQ(p.Parity, c.paridade) << c.texto;
        EXPECT_EQ(p.Stop, c.stop) << c.texto;
        EXPECT_EQ(p.HardFlow, c.hard) << c.texto;
        EXPECT_EQ(p.SoftFlow, c.soft) << c.texto;
        EXPECT_EQ(p.HandShake, c.handshake) << c.texto;
        EXPECT_EQ(p.MaxBandwidth, c.banda) << c.texto;
        EXPECT_EQ(p.SendBytesCount, c.contagem) << c.texto;
        EXPECT_EQ(p.SendBytesInterval, c.intervalo) << c.texto;
    }
}

TEST(ParamsStringChaves, WordsThatAreNoKeyAreNamedOnce) {
    const struct {
        const char* texto;
        // A value separated from its key by a blank is not a word of its own, so "BAUD 4800 STOP
        // 1,5" yields nothing. PARTY written twice is reported once, and the names keep the order
        // of the text.
        QStringList desconhecidas;
    } casos[] = {
        {"BAUD=9600 DATA=8 PARITY=N STOP=1", {}},
        {"baud = 4800 handshake=RTS/CTS HARDFLOW softflow", {}},
        {"BAUD 4800 STOP 1,5", {}},
        {"SPEED=9600 PARTY=E", {"SPEED", "PARTY"}},
        {"BAUD=9600 PARTY = E PARTY=O", {"PARTY"}},
        {"BAUD=9600 FAST", {"FAST"}},
        {"MAXBANDWIDTH=10 SENDBYTESCOUNT=2 SENDBYTESINTERVAL=5", {}},
        {"", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ChavesDesconhecidas(QString::fromLatin1(c.texto)), c.desconhecidas) << c.texto;
}

TEST(ParamsStringChaves, TheFirstValueThatDoesNotReadIsNamed) {
    const struct {
        const char* texto;
        // The answer is the key and its value in upper case, whatever the case of the input.
        const char* ilegivel; // "": every value given reads
    } casos[] = {
        {"BAUD=9600 DATA=8 PARITY=N STOP=1 HANDSHAKE=RTS/CTS", ""},
        {"baud=abc", "BAUD=ABC"},
        {"BAUD=9600 PARITY=X", "PARITY=X"},
        {"STOP=1.5 DATA=x", "DATA=X"}, // in the order the keys are read, not written
        {"STOP=1.5", "STOP=1.5"},
        {"HANDSHAKE=RTS", "HANDSHAKE=RTS"},
        {"MAXBANDWIDTH=fast", "MAXBANDWIDTH=FAST"},
        {"SENDBYTESCOUNT=1e3", "SENDBYTESCOUNT=1E3"},
        {"SENDBYTESINTERVAL=99999999999", "SENDBYTESINTERVAL=99999999999"},
        {"DATA=", ""},                     // no value: the setting keeps its default, as unwritten
        {"HANDSHAKE= MAXBANDWIDTH=0", ""}, // a handshake of none, as the device writes it
        {"HANDSHAKE= MAXBANDWIDTH=x", "MAXBANDWIDTH=X"},
        {"SPEED=fast", ""}, // no key the device reads (ChavesDesconhecidas names it)
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValorIlegivel(QString::fromLatin1(c.texto)), QByteArray(c.ilegivel)) << c.texto;
    // Whatever the device says of its own settings reads back.
    const TVornDevice device;
    // This text includes an empty HANDSHAKE= followed by another key, so the empty value must not
    // be taken for an unreadable one.
    EXPECT_EQ(ValorIlegivel(device.DeviceToString(false)), QByteArray())
        << device.DeviceToString(false).toStdString();
}

// The ranges the device's setters enforce, checked without a device, in the order
// SetParamsString applies them.
TEST(ParamsStringFaixas, AValueOutsideTheDevicesRangeIsRefusedAsItsSetterWouldRefuseIt) {
    const QString baud = QStringLiteral("Valor deve estar na faixa de 50 a 4000000.\n"
                                        "Normalmente os equipamentos Seriais utilizam: 9600");
    const QString data = QStringLiteral("Valor deve estar na faixa de 5 a 8.\n"
                                        "Normalmente os equipamentos Seriais utilizam: 7 ou 8");
    const QString intervalo = QStringLiteral("Valor deve estar na faixa de 0 a 10000.\n"
                                             "Normalmente os equipamentos Seriais utilizam: 0");
    const struct {
        const char* texto;
        QString erro; // empty: accepted
    } casos[] = {
        {"BAUD=50 DATA=5 SENDBYTESINTERVAL=0", {}},
        {"BAUD=4000000 DATA=8 SENDBYTESINTERVAL=10000", {}},
        {"BAUD=49", baud},
        {"BAUD=4000001", baud},
        {"DATA=4", data},
        {"DATA=9", data},
        {"SENDBYTESINTERVAL=-1", intervalo},
        {"SENDBYTESINTERVAL=10001", intervalo},
        {"DATA=9 BAUD=10", baud}, // the speed is set first
        {"SENDBYTESINTERVAL=-1 DATA=9", data},
        {"MAXBANDWIDTH=-5 SENDBYTESCOUNT=-3", {}}, // no range: 0 or less is no limit
        {"", {}},
    };
    for (const auto& c : casos) {
        // Stays empty when nothing is raised, which is how the table marks an accepted string.
        QString erro;
        try {
            // Fields without a value are not checked, so an empty string passes. The limits
            // themselves are accepted: 50 passes and 49 does not.
            VerificarFaixas(LerParamsString(QString::fromLatin1(c.texto)));
        } catch (const EVornErro& e) {
            erro = e.Mensagem();
        }
        EXPECT_EQ(erro, c.erro) << c.texto;
    }
}
