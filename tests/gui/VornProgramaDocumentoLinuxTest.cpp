// Whether the desktop has a program for a file, asked of the desktop's own tool
// against association folders made for the test.
#include "VornProgramaDocumento.h"
#include "DesktopPrivado.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramaDocumento, DesktopWithoutAnAssociationHasNoProgram) {
    TDesktopPrivado desktop;
    EXPECT_TRUE(NenhumProgramaAbre(QStringLiteral("/tmp/BalLog.txt")));
}

TEST(ProgramaDocumento, AnAssociatedProgramForTheFilesTypeCounts) {
    TDesktopPrivado desktop;
    desktop.Associar("text/plain");
    EXPECT_FALSE(NenhumProgramaAbre(QStringLiteral("/tmp/BalLog.txt")));
    // Another type still has none.
    EXPECT_TRUE(NenhumProgramaAbre(QStringLiteral("/tmp/foto.png")));
}

} // namespace
