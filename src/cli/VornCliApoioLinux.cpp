// The command line's support on Linux: SIGINT and SIGTERM, and stdio's buffer.
#include "VornCliApoio.h"
#include "VornCliApoioPlataforma.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

void DescartarSaidaPendente() {
    __fpurge(stdout);
}

void SobreviverAoLeitorQueSai() {
    std::signal(SIGPIPE, SIG_IGN);
}

namespace {
void (*AcaoDeParada)() = nullptr;
void TratarSinal(int) {
    if (AcaoDeParada) AcaoDeParada();
}
} // namespace

void AoPedirParada(void (*acao)()) {
    AcaoDeParada = acao;
    struct sigaction sa {};
    sa.sa_handler = TratarSinal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}

void ExecutarAtePedirParada(const std::function<void()>& laco) {
    laco();
}

namespace {
int FdParada[2] = {-1, -1};
void EscreverParada() {
    const char c = 0;
    (void)!::write(FdParada[1], &c, 1);
}
} // namespace

std::unique_ptr<QObject> EncerrarLacoNosSinais() {
    if (FdParada[0] < 0 && ::pipe2(FdParada, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe");
    auto parada = std::make_unique<QSocketNotifier>(FdParada[0], QSocketNotifier::Read);
    QObject::connect(parada.get(), &QSocketNotifier::activated, qApp,
                     [] { QCoreApplication::exit(SaidaOk); });
    AoPedirParada(EscreverParada);
    return parada;
}
