// The yardstick for the service's cost per scale: the same scales read by bare
// components in one process, with nothing on top (no threads, no hub, no HTTP).  Each
// port is one TVornBAL in monitor mode (its own interval timer), a Filizola scale on
// the pseudo-terminal whose path is given.  It says "ready" on standard error once
// every port is open, and when standard input closes it prints the readings it took
// and exits.
//   vornbal_componentes_nus INTERVAL_MS PATH...
#include "VornBAL.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s INTERVAL_MS PATH...\n", argv[0]);
        return 2;
    }
    const int intervalo = std::atoi(argv[1]);
    std::vector<std::unique_ptr<TVornBAL>> balancas;
    long leituras = 0;
    for (int i = 2; i < argc; ++i) {
        auto b = std::make_unique<TVornBAL>();
        b->SetModelo(balFilizola);
        b->SetPorta(QString::fromLocal8Bit(argv[i]));
        b->Ativar();
        b->OnLePeso = [&leituras](double peso, QByteArray) { leituras += peso > 0; };
        b->SetIntervalo(intervalo);
        b->SetMonitorarBalanca(true);
        balancas.push_back(std::move(b));
    }
    QSocketNotifier entrada(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&entrada, &QSocketNotifier::activated, &app, [&] {
        char c;
        if (::read(STDIN_FILENO, &c, 1) <= 0) QCoreApplication::quit();
    });
    std::fprintf(stderr, "ready\n");
    const int saida = QCoreApplication::exec();
    std::printf("%ld\n", leituras);
    return saida;
}
