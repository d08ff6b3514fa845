// The port kind a name selects on Windows: the name table alone, with no look at the
// file system (Linux takes a name that resolves to a character device for serial).
#include "VornDevice.h"
#include "VornPortas.h"

#include <gtest/gtest.h>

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

