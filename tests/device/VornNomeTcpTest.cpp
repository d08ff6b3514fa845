// A TCP port name: host up to the first colon, at most five port characters, 9100
// when none is given; an IPv6 address in brackets; one without them refused.
#include "VornNomeTcp.h"

#include <gtest/gtest.h>

TEST(NomeTcp, PartsOfEachFormOfName) {
    const struct {
        const char* nome;
        const char* host;
        const char* escrita; // PortaEscrita
        const char* porta;   // Porta()
        bool ipv6SemColchetes;
    } casos[] = {
        {"TCP:pesagem:4001", "pesagem", "4001", "4001", false},
        {"tcp:pesagem:4001", "pesagem", "4001", "4001", false},
        {"TCP:pesagem", "pesagem", "", "9100", false},
        {"TCP:pesagem:", "pesagem", "", "9100", false},
        {"TCP:pesagem:123456", "pesagem", "123456", "12345", false}, // five characters at most
        {"TCP:pesagem:telnet", "pesagem", "telnet", "telne", false},
        {"TCP:[::1]:4001", "::1", "4001", "4001", false},
        {"TCP:[::1]", "::1", "", "9100", false},
        {"TCP:[fe80::1%eth0]:0", "fe80::1%eth0", "0", "0", false},
        {"TCP:[127.0.0.1]:4001", "127.0.0.1", "4001", "4001", false},
        {"TCP:", "", "", "9100", false},
        {"TCP:::1:40117", "", ":1:40117", ":1:40", true},
        {"TCP:::1", "", ":1", ":1", true},
        {"TCP:fe80::1", "fe80", ":1", ":1", true},
        {"TCP:[::1", "[", ":1", ":1", true},              // no closing bracket
        {"TCP:[::1]x:80", "[", ":1]x:80", ":1]x:", true}, // text after the bracket
    };
    for (const auto& c : casos) {
        const TVornNomeTcp n = LerNomeTcp(QString::fromLatin1(c.nome));
        EXPECT_EQ(n.Host, QLatin1String(c.host)) << c.nome;
        EXPECT_EQ(n.PortaEscrita, QLatin1String(c.escrita)) << c.nome;
        EXPECT_EQ(n.Porta(), QLatin1String(c.porta)) << c.nome;
        EXPECT_EQ(n.IPv6SemColchetes, c.ipv6SemColchetes) << c.nome;
    }
}

TEST(NomeTcp, ThePortAsANumberWithinACommandsRange) {
    const struct {
        const char* nome;
        int minimo;
        std::optional<int> numero;
    } casos[] = {
        {"TCP:h:1", 1, 1},
        {"TCP:h:65535", 1, 65535},
        {"TCP:h:65536", 0, std::nullopt},
        {"TCP:h:0", 1, std::nullopt},
        {"TCP:h:0", 0, 0},
        {"TCP:h", 0, std::nullopt},
        {"TCP:h:+80", 0, std::nullopt},
        {"TCP:h: 80", 0, std::nullopt},
        {"TCP:h:080", 1, 80},
        {"TCP:h:123456", 0, std::nullopt},
        {"TCP:h:http", 1, std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LerNomeTcp(QString::fromLatin1(c.nome)).NumeroDaPorta(c.minimo), c.numero) << c.nome;
}
