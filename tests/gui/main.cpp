// The window's tests run real widgets on the offscreen platform, inside the program's
// own application object, so exceptions reach the same default handler as in use.
#include "FimDosTestes.h"
#include "VornAplicacao.h"
#include "VornUtil.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TVornAplicacao app(argc, argv);
    // A modal box would stall the run: a test that expects an error captures it itself.
    app.MostrarErro = [](const QString& Mensagem) {
        ADD_FAILURE() << "error box: " << Mensagem.toStdString();
    };
    DefinirConfiguracaoRegional(TConfiguracaoRegional{});
    ::testing::InitGoogleTest(&argc, argv);
    return FimDosTestes(RUN_ALL_TESTS());
}
