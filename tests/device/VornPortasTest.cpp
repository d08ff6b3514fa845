// The port kind each form of port name selects, rule order included.
#include "VornPortas.h"

#include <gtest/gtest.h>

TEST(DeduzirTipoPorta, TabelaDeNomes) {
    const QStringList impressoras = {"Balcao Termica", "Etiquetas"};
    const struct {
        const char* nome;
        TVornDeviceType tipo;
    } casos[] = {
        {"*", dtRawPrinter},
        {"**", dtRawPrinter},
        {"tcp:pesagem:4001", dtTCP},
        {"TCP:printer.txt", dtTCP}, // TCP before the .TXT rule
        {"RAW:Balcao", dtRawPrinter},
        {"raw:*", dtRawPrinter},
        {"saida.txt", dtFile},
        {"SAIDA.TXT", dtFile},
        {"FILE:saida.prn", dtFile},
        {"file:/tmp/x", dtFile},
        {"COM1.TXT", dtFile}, // .TXT before COM
        {"LPT1.txt", dtFile},
        {"lpt1", dtParallel},
        {"LPT2", dtParallel},
        {"com10", dtSerial},
        {"COM1", dtSerial},
        {"\\\\.\\COM10", dtSerial},
        {"/dev/ttyUSB0", dtSerial},
        {"/dev/pts/3", dtSerial},
        {"/DEV/ttyS0", dtFile}, // Linux paths keep their case
        {"USB", dtHook},
        {"usb2", dtHook},
        {"dll", dtHook},
        {"DLLBalanca", dtHook},
        {"U", dtHook},
        {"SB", dtHook},
        {"B|D", dtHook},
        {"|", dtHook},
        {"UD", dtRawPrinter}, // not a piece of "USB|DLL"
        {"Etiquetas", dtRawPrinter},
        {"balcao termica", dtRawPrinter}, // printer list ignores case
        {"relatorio\\saida", dtFile},
        {"relatorio/saida", dtFile},
        {"Minha Impressora", dtRawPrinter},
        {"", dtRawPrinter},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(DeduzirTipoPorta(QString::fromLatin1(caso.nome), impressoras), caso.tipo);
    }
}

TEST(DeduzirTipoPorta, ListaDeImpressorasVemAntesDoCaminho) {
    EXPECT_EQ(DeduzirTipoPorta("\\\\SRV\\Etiquetas", {}), dtFile);
    EXPECT_EQ(DeduzirTipoPorta("\\\\SRV\\Etiquetas", {"\\\\srv\\etiquetas"}), dtRawPrinter);
    // The hook rule still comes first.
    EXPECT_EQ(DeduzirTipoPorta("USB", {"USB"}), dtHook);
}

TEST(NomeDaPorta, OnlyCOMnAndLPTnAreUpperCased) {
    const struct {
        const char* nome;
        const char* guardado;
    } casos[] = {
        {"com1", "COM1"},
        {"Lpt2", "LPT2"},
        {"cOm10", "COM10"},
        {"lpt0", "LPT0"},
        {"COM", "COM"},
        {"comx", "comx"},
        {"comanda.txt", "comanda.txt"},
        {"lpt1.txt", "lpt1.txt"},
        {"compras/saida.txt", "compras/saida.txt"},
        {"com1 ", "com1 "},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(NomeDaPorta(QString::fromLatin1(caso.nome)), QLatin1String(caso.guardado)) << caso.nome;
}
