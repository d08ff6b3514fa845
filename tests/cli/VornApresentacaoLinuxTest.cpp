// On Linux a reply's bytes are Latin-1 characters: a byte above 127 shows its own value.
#include "VornApresentacao.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatarResposta, AByteAbove127ShowsItsLatin1Code) {
    EXPECT_EQ(FormatarResposta(QByteArray::fromHex("808a9fa4")), QStringLiteral("#128 #138 #159 #164 "));
}

} // namespace
