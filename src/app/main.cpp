// vornbal-gui: the test window.  No command line, no settings: every start begins
// from the window's initial values.
#include "Form1.h"
#include "VornAplicacao.h"

#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    // Without a display the toolkit would abort; say why instead.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs(
            "vornbal-gui: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the window cannot open.\n",
            stderr);
        return 1;
    }
    TVornAplicacao app(argc, argv);
    TForm1 Form1;
    Form1.show();

    // For reviewers' screenshots: VORNBAL_SCREENSHOT=file.png saves the window once
    // it is drawn, then closes it.
    const QString captura = qEnvironmentVariable("VORNBAL_SCREENSHOT");
    if (!captura.isEmpty())
        QTimer::singleShot(500, &Form1, [&Form1, captura] {
            if (!Form1.grab().save(captura))
                std::fprintf(stderr, "vornbal-gui: could not save %s\n", qPrintable(captura));
            Form1.close();
        });
    return app.exec();
}
