// The port box on its own: items, the names from the environment, what a port is.
#include "VornCaixaPortas.h"

#include "ItensDaLista.h"

#include <QCompleter>
#include <QLineEdit>
#include <QTest>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

namespace {

TEST(CaixaPortas, ItemTextTellsPathDescriptionAndStableName) {
    const std::pair<TPortaEncontrada, const char*> casos[] = {
        {{"/dev/ttyUSB0", "FTDI FT232R USB UART (0403:6001)", ""},
         "/dev/ttyUSB0 — FTDI FT232R USB UART (0403:6001)"},
        {{"/dev/ttyACM0", "USB (2341:0043)", "/dev/serial/by-id/usb-Arduino_Uno_7563331-if00"},
         "/dev/ttyACM0 — USB (2341:0043) — /dev/serial/by-id/usb-Arduino_Uno_7563331-if00"},
        {{"/dev/pts/3", "", ""}, "/dev/pts/3"},
    };
    for (const auto& [porta, texto] : casos)
        EXPECT_EQ(TVornCaixaPortas::TextoDoItem(porta), QString::fromUtf8(texto));
}

TEST(CaixaPortas, ExtraNamesFollowTheSystemsPortsWithTheirDescriptions) {
    TVornCaixaPortas caixa({"COM1", "COM2"}, {" /dev/pts/7 = Balança simulada", "TCP:balanca:4001", " "},
                           nullptr);
    caixa.ListarPortas = [] { return QList<TPortaEncontrada>{{"/dev/ttyS0", "Porta serial (pnp)", ""}}; };
    caixa.Reexaminar();
    EXPECT_EQ(ItensDaLista(caixa), QStringList({"COM1", "COM2", "/dev/ttyS0 — Porta serial (pnp)",
                                                "/dev/pts/7 — Balança simulada", "TCP:balanca:4001"}));
    EXPECT_EQ(caixa.currentText(), QStringLiteral("COM1"));
    EXPECT_EQ(caixa.Descricao(QStringLiteral("/dev/pts/7")), QStringLiteral("Balança simulada"));
    EXPECT_EQ(caixa.Descricao(QStringLiteral("/dev/ttyS0")), QStringLiteral("Porta serial (pnp)"));
    EXPECT_EQ(caixa.Descricao(QStringLiteral("TCP:balanca:4001")), QString());
    EXPECT_EQ(caixa.Descricao(QStringLiteral("/dev/ttyS0 — Porta serial (pnp)")), QString());
    EXPECT_EQ(caixa.Descricao(QStringLiteral("COM1")), QString());

    // Looking again keeps the chosen item and its text, though items came and went.
    caixa.setCurrentIndex(3);
    EXPECT_EQ(caixa.currentText(), QStringLiteral("/dev/pts/7"));
    caixa.ListarPortas = [] { return QList<TPortaEncontrada>{}; };
    caixa.Reexaminar();
    EXPECT_EQ(caixa.count(), 4);
    EXPECT_EQ(caixa.currentIndex(), 2);
    EXPECT_EQ(caixa.currentText(), QStringLiteral("/dev/pts/7"));
}

// An item's tool tip tells its whole text as it is: an adapter's description that looks
// like markup is no markup.
TEST(CaixaPortas, AnItemsToolTipShowsItsTextAsItIs) {
    TVornCaixaPortas caixa({"COM1"}, {}, nullptr);
    caixa.ListarPortas = [] {
        return QList<TPortaEncontrada>{{"/dev/ttyUSB0", "<b>CH340</b> & <i>co</i> (1a86:7523)", ""}};
    };
    caixa.Reexaminar();
    ASSERT_EQ(caixa.count(), 2);
    const QString dica = caixa.itemData(1, Qt::ToolTipRole).toString();
    EXPECT_EQ(QTextDocumentFragment::fromHtml(dica).toPlainText().toStdString(),
              "/dev/ttyUSB0 — <b>CH340</b> & <i>co</i> (1a86:7523)");
}

TEST(CaixaPortas, TypingCompletesToABarePath) {
    TVornCaixaPortas caixa({"COM1"}, {}, nullptr);
    caixa.ListarPortas = [] {
        return QList<TPortaEncontrada>{{"/dev/ttyUSB0", "FTDI FT232R USB UART (0403:6001)", ""}};
    };
    caixa.Reexaminar();
    caixa.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caixa));
    caixa.lineEdit()->clear();
    QTest::keyClicks(caixa.lineEdit(), QStringLiteral("/dev/ttyU"));
    EXPECT_EQ(caixa.currentText(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(caixa.lineEdit()->selectedText(), QStringLiteral("SB0")); // offered, not forced
}

} // namespace
