// vornbal-gui: the test window.  No settings: every start begins from the window's
// initial values.  The only arguments are --help and --version, answered without a
// display (manual pages are made from them on machines that have none).
#include "Form1.h"
#include "VornAplicacao.h"
#include "VornCaixaPortas.h"
#include "VornTela.h"

#include <QPushButton>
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
                          "  --version      Show the version.\n"
                          "\n"
                          "Without a display, QT_QPA_PLATFORM=vnc vornbal-gui serves the window over VNC\n"
                          "(port 5900, no password: keep that port to the machine itself).\n";

// For reviewers' screenshots: VORNBAL_SCREENSHOT=file.png saves the window once it is
// drawn, then closes it.  With VORNBAL_SCREENSHOT_MODEL and VORNBAL_SCREENSHOT_PORT the
// window first picks that model and port, presses "Ativar" and "Ler Peso", so the
// picture shows a reading.  Errors go to standard error: no box waits for a click.
void Fotografar(TVornAplicacao& app, TForm1& Form1, const QString& arquivo) {
    app.MostrarErro = [](const QString& Mensagem) {
        std::fprintf(stderr, "vornbal-gui: %s\n", qPrintable(Mensagem));
    };
    const QString modelo = qEnvironmentVariable("VORNBAL_SCREENSHOT_MODEL");
    const QString porta = qEnvironmentVariable("VORNBAL_SCREENSHOT_PORT");
    QTimer::singleShot(100, &Form1, [&Form1, modelo, porta] {
        if (modelo.isEmpty() || porta.isEmpty()) return;
        Form1.cmbBalanca->setCurrentIndex(Form1.cmbBalanca->findText(modelo));
        Form1.cmbPortaSerial->setEditText(porta);
        Form1.btnConectar->click();
        if (Form1.btnLerPeso->isEnabled()) Form1.btnLerPeso->click();
    });
    QTimer::singleShot(1000, &Form1, [&Form1, arquivo] {
        if (!Form1.grab().save(arquivo))
            std::fprintf(stderr, "vornbal-gui: could not save %s\n", qPrintable(arquivo));
        Form1.close();
    });
}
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
    // Without a display the toolkit would abort; say why instead, and what works.
    if (!HaTela()) {
        std::fputs(
            "vornbal-gui: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the window cannot open.\n"
            "vornbal-gui: to see it from another machine, serve it over VNC: QT_QPA_PLATFORM=vnc "
            "vornbal-gui,\n"
            "vornbal-gui: then connect a VNC viewer to port 5900 (see the README), or take a picture "
            "with scripts/screenshot-gui.sh.\n",
            stderr);
        return 1;
    }
    TVornAplicacao app(argc, argv);
    TForm1 Form1;
    Form1.show();

    const QString captura = qEnvironmentVariable("VORNBAL_SCREENSHOT");
    if (!captura.isEmpty()) Fotografar(app, Form1, captura);
    return app.exec();
}
