// vornbal interpret: replies in hex through the model objects, as the shell sees it.
#include "ApoioCli.h"

namespace {

QString Ascii(const char* texto) {
    return QString::fromLatin1(QByteArray(texto).toHex());
}

struct CasoInterpret {
    const char* nome;
    QStringList argumentos;
    QString esperado; // stdout
};

TEST(VornbalInterpret, PrintsWhatAReadStoresForEachReply) {
    // Toledo: a layout A frame with status bit 3 set switches the divisor to 100 for
    // the model object's life; layout C then reads 001250 as 12.5, or 1.25 afresh.
    const QString a28 = QStringLiteral("02 20 303031323530 28 303030303030303030303030 0d");
    const QString c = QStringLiteral("02 303031323530 0d");
    const QString b = QStringLiteral("02-20-31-32-2e-35-30-30-03");
    const CasoInterpret casos[] = {
        {"toledo carries its divisor", {"--model", "balToledo", a28, c, b}, "12.5\n12.5\n12.5\n"},
        {"toledo fresh", {"--model", "balToledo", "--fresh", a28, c, b}, "12.5\n1.25\n12.5\n"},
        {"model by ordinal", {"--model", "2", c}, "1.25\n"},
        {"model name in any case", {"--model", "BALTOLEDO", c}, "1.25\n"},
        {"empty reply", {"--model", "balToledo", ""}, "0\n"},
        // Generic field 1..5: number, comma, status letters, other letter, empty reply.
        {"generic with positions",
         {"--model", "balGenerica", "--pos-ini", "1", "--pos-fim", "5", "3132333435 0d", "31 2c 35 30 30",
          "49 20 20 20 20", "4e", "53", "41 31 32 33 34", ""},
         "12.345\n1.5\n-1\n-2\n-10\n0\n0\n"},
        {"generic without positions", {"--model", "balNenhum", "3132333435"}, "0\n"},
        // Filizola: more than 10 bytes, the first six (1,2500) divided by 1000.
        {"shortest form",
         {"--model", "balFilizola", "02 312c3235303030303030303030 03", "02 5353535353 03"},
         "0.00125\n-10\n"},
        // Saturno takes the number as it stands: only the system's separator reads.
        {"saturno with point",
         {"--model", "balSaturno", "--decimal-separator", ".", "b0b0b12eb2b5b0450d0a"},
         "1.25\n"},
        {"saturno with comma",
         {"--model", "balSaturno", "--decimal-separator", ",", "b0b0b12eb2b5b0450d0a"},
         "0\n"},
        // Libratek: status and field (7, 9 of its own), as its read takes them.
        {"libratek",
         {"--model", "balLibratek", Ascii("ST,GS,+001.2345kg"), Ascii("US,GS,+001.2345kg"),
          Ascii("OL,GS,-999.9999kg"), Ascii("OL,GS,+999.9999kg"), Ascii("ST,GS,-001.2345kg")},
         "1.2345\n-1\n-2\n-10\n-1.2345\n"},
    };
    for (const CasoInterpret& caso : casos) {
        const TResultadoCli r = Vornbal(QStringList{"interpret"} + caso.argumentos);
        EXPECT_EQ(r.saida, 0) << caso.nome << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, caso.esperado) << caso.nome;
    }
}

TEST(VornbalInterpret, ARaisingInterpretationPrintsMinus9AndItsMessage) {
    // A field of blanks is empty after trimming: the interpretation raises.
    const TResultadoCli r = Vornbal({"interpret", "--model", "balGenerica", "--pos-ini", "1", "--pos-fim",
                                     "5", "20 20 20 20 20 0d", "3132333435"});
    EXPECT_EQ(r.saida, 0);
    EXPECT_EQ(r.out, QStringLiteral("-9\n12.345\n"));
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("vornbal: "))) << r.err.toStdString();
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
}

TEST(VornbalInterpret, ReadsOneReplyPerLineOfStandardInput) {
    const TResultadoCli r = Vornbal({"interpret", "--model", "balToledo"},
                                    "02 30 30 31 32 35 30 0d\n\n02:20:31:32:2e:35:30:30:03\r\n");
    EXPECT_EQ(r.saida, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1.25\n0\n12.5\n"));

    // A bad line stops the run with a usage error; the lines before it stand.
    const TResultadoCli ruim =
        Vornbal({"interpret", "--model", "balToledo"}, "02 30 30 31 32 35 30 0d\nxyz\n0d\n");
    EXPECT_EQ(ruim.saida, 2);
    EXPECT_EQ(ruim.out, QStringLiteral("1.25\n"));
    EXPECT_TRUE(ruim.err.contains(QStringLiteral("line 2"))) << ruim.err.toStdString();
}

TEST(VornbalInterpret, UsageErrorsExitWith2AndPrintNothing) {
    const QStringList casos[] = {
        {"--model", "balFoo", "02"},
        {"--model", "18", "02"},
        {"--model", "-1", "02"},
        {"--model", "balToledo", "0 2"}, // a blank inside a byte
        {"--model", "balToledo", "023"}, // half a byte
        {"--model", "balToledo", "02", "zz"},
        {"02"}, // no model
        {"--model", "balToledo", "--bogus", "02"},
        {"--model", "balToledo", "--decimal-separator", "ab", "02"},
        {"--model", "balToledo", "--decimal-separator", "5", "02"},
        {"--model", "balToledo", "--pos-ini", "x", "02"},
    };
    for (const QStringList& argumentos : casos) {
        const TResultadoCli r = Vornbal(QStringList{"interpret"} + argumentos);
        EXPECT_EQ(r.saida, 2) << argumentos.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << argumentos.join(' ').toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    }
}

TEST(VornbalInterpret, HelpOnEveryCommand) {
    for (const char* comando : {"models", "ports", "interpret", "read", "monitor", "simulate"}) {
        const TResultadoCli r = Vornbal({comando, "--help"});
        EXPECT_EQ(r.saida, 0) << comando;
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: vornbal ") + comando)) << r.out.toStdString();
    }
    EXPECT_EQ(Vornbal({"--help"}).saida, 0);
    EXPECT_EQ(Vornbal({}).saida, 2);
    EXPECT_EQ(Vornbal({"weigh"}).saida, 2);
}

} // namespace
