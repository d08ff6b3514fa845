// The port kind a name selects on Windows: the name table alone, with no look at the
// file system (Linux takes a name that resolves to a character device for serial).
#include "ParteReal.h"
#include "VornDevice.h"
#include "VornImpressora.h"
#include "VornPortas.h"
#include "Wine.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(TipoDaPortaWindows, TheNameTableAloneDecides) {
    const struct {
        const char* nome;
        TVornDeviceType tipo;
    } casos[] = {
        {"lpt5", dtParallel},
        {"LPT1", dtParallel},
        {"lpt5.txt", dtFile}, // .TXT before LPT
        {"COM1.TXT", dtFile}, // and before COM
        {"com10", dtSerial},
        {"\\\\.\\COM10", dtSerial},
        {"C:\\saida\\etiqueta.prn", dtFile},
        {"Z:\\dev\\ttyS0", dtFile}, // a character device to Wine, a path to the table
        {"/dev/ttyS0", dtFile},     // no /dev/ rule here: "/" separates folders too
        {"relatorio\\saida", dtFile},
        {"FILE:saida.prn", dtFile},
        {"TCP:printer.txt", dtTCP},
        {"USB", dtHook},
        {"dll", dtHook},
        {"U", dtHook},
        {"B|D", dtHook},
        {"UD", dtRawPrinter},
        {"Minha Impressora", dtRawPrinter},
        {"RAW:Balcao", dtRawPrinter},
        {"*", dtRawPrinter},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(TipoDaPorta(QString::fromLatin1(caso.nome)), caso.tipo);
        TVornDevice d;
        d.SetPorta(QString::fromLatin1(caso.nome));
        EXPECT_EQ(d.DeviceType(), caso.tipo);
    }
}

// A name with a backslash is a path unless the printer list holds it: a network
// printer goes by "\\server\share".
TEST(TipoDaPortaWindows, ANetworkPrintersFullNameIsThePrinter) {
    PULAR_SOB_WINE("a printer name with a backslash (its printers are CUPS queues, whose names hold none)");
    const QStringList nomes = ListarImpressoras().Nomes;
    const auto rede =
        std::find_if(nomes.begin(), nomes.end(), [](const QString& n) { return n.startsWith("\\\\"); });
    EXIGIR_PARTE_REAL(rede != nomes.end(), QStringLiteral("no network printer is connected here"));
    EXPECT_EQ(TipoDaPorta(*rede), dtRawPrinter);
    EXPECT_EQ(TipoDaPorta(rede->toLower()), dtRawPrinter);
    EXPECT_EQ(TipoDaPorta(*rede + "\\saida"), dtFile);
    TVornDevice d;
    d.SetPorta(*rede);
    EXPECT_EQ(d.DeviceType(), dtRawPrinter);
}
