// vornbal-gui: the test window.  No settings: every start begins from the window's
// initial values.  The only arguments are --help and --version, answered without a
// display (manual pages are made from them on machines that have none).
#include "Form1.h"
#include "VornAplicacao.h"

#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

const char* const Ajuda = "Usage: vornbal-gui [--help | --version]\n"
                          "The VornBAL test window: pick a scale model and a port, activate, and read the\n"
                          "weight on demand or by monitoring; every exchange can go to a communication log.\n"
                          "The window lists COM1 to COM8, the serial ports found on the machine, and the\n"
                          "names in the environment variable VORNBAL_EXTRA_PORTS (comma separated).\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     Show this help.\n"
                          "  --version      Show the version.\n";

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Ajuda, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("vornbal-gui " VORNBAL_VERSION "\n", stdout);
            return 0;
        }
    }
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
