// The desktop opener: what it hands to the desktop for a name, and that a blank
// name opens nothing.
#include "VornDocumento.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(DocumentOpener, NamesBecomeOneFileOrOneAddress) {
    const QString aqui = QDir::currentPath();
    // A relative name is a file in the current folder.
    EXPECT_EQ(EnderecoDoDocumento(QStringLiteral("  log.txt  ")),
              QUrl::fromLocalFile(aqui + QStringLiteral("/log.txt")));
    // Characters a shell would act on stay part of the one file name.
    const QString perigoso = QStringLiteral("/tmp/a b;$(touch x)|`y`&.txt");
    EXPECT_EQ(EnderecoDoDocumento(perigoso).toLocalFile(), perigoso);
    EXPECT_EQ(EnderecoDoDocumento(QStringLiteral("https://example.invalid/a?b=1")),
              QUrl(QStringLiteral("https://example.invalid/a?b=1")));
    EXPECT_TRUE(EnderecoDoDocumento(QStringLiteral("   ")).isEmpty());
    // Nothing to open reports nothing.
    EXPECT_NO_THROW(AbrirDocumento(QString()));
    EXPECT_NO_THROW(ExecutarComando(QStringLiteral(" "), QString(), false));
}
