// Reads one weight from a Toledo scale on the port given, with the installed
// library, and prints it with three decimals.
#include <VornBAL.h>

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: lerbalanca PORT\n", stderr);
        return 2;
    }
    try {
        TVornBAL bal;
        bal.SetModelo(balToledo);
        bal.SetPorta(QString::fromLocal8Bit(argv[1]));
        bal.Ativar();
        std::printf("%.3f\n", bal.LePeso(2000));
        bal.Desativar();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lerbalanca: %s\n", e.what());
        return 1;
    }
    return 0;
}
