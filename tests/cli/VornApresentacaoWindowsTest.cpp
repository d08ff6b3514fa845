// On Windows a reply's bytes are characters of the ANSI code page: in Windows-1252 the
// bytes 80h to 9Fh are letters and signs whose codes exceed 255.
#include "VornApresentacao.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(FormatarResposta, AByteAbove127ShowsTheCodeOfItsCharacterInTheAnsiCodePage) {
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the expected codes are those of Windows-1252; this system has " << ::GetACP();
    // 80h "€" U+20AC, 8Ah "Š" U+0160, 9Fh "Ÿ" U+0178, A4h "¤" U+00A4.
    EXPECT_EQ(FormatarResposta(QByteArray::fromHex("808a9fa4")), QStringLiteral("#8364 #352 #376 #164 "));
}

} // namespace
