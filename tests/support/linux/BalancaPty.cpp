#include "BalancaPty.h"

#include "PseudoTerminal.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

TBalancaPty::TBalancaPty() {
    const TPseudoTerminal pty = AbrirPseudoTerminal();
    fMestre = pty.Mestre;
    fEscravo = pty.Escravo;
    fCaminho = pty.Caminho;
    if (::pipe2(fAcordar, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe failed");
    fThread = std::thread([this] { Laco(); });
}

TBalancaPty::~TBalancaPty() {
    fParar = true;
    const char c = 0;
    (void)!::write(fAcordar[1], &c, 1);
    fThread.join();
    if (fMestre >= 0) ::close(fMestre);
    if (fEscravo >= 0) ::close(fEscravo);
    ::close(fAcordar[0]);
    ::close(fAcordar[1]);
}

void TBalancaPty::Responder(char gatilho, const QList<QByteArray>& respostas) {
    std::lock_guard<std::mutex> trava(fMutex);
    fGatilho = gatilho;
    fComGatilho = true;
    fRespostas = respostas;
    fProxima = 0;
}

void TBalancaPty::Enviar(const QByteArray& bytes) {
    Escrever(bytes);
}

void TBalancaPty::Desligar() {
    std::lock_guard<std::mutex> trava(fMutex);
    if (fEscravo >= 0) ::close(fEscravo);
    fEscravo = -1;
    if (fMestre >= 0) ::close(fMestre);
    fMestre = -1;
}

QByteArray TBalancaPty::Recebido() const {
    std::lock_guard<std::mutex> trava(fMutex);
    return fRecebido;
}

bool TBalancaPty::EsperarRecebido(int n, int ms) const {
    std::unique_lock<std::mutex> trava(fMutex);
    return fCond.wait_for(trava, std::chrono::milliseconds(ms), [&] { return fRecebido.size() >= n; });
}

std::chrono::steady_clock::time_point TBalancaPty::ChegadaDoByte(qsizetype i) const {
    std::lock_guard<std::mutex> trava(fMutex);
    for (const auto& [fim, quando] : fLeituras)
        if (i < fim) return quando;
    throw std::out_of_range("byte not received");
}

void TBalancaPty::Escrever(const QByteArray& bytes) {
    const int pedaco = fPedaco > 0 ? fPedaco.load() : int(bytes.size());
    for (qsizetype pos = 0; pos < bytes.size(); pos += pedaco) {
        if (pos > 0 && fIntervaloPedaco > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(fIntervaloPedaco));
        QByteArray parte = bytes.mid(pos, pedaco);
        std::lock_guard<std::mutex> trava(fMutex);
        const char* p = parte.constData();
        qsizetype resta = parte.size();
        while (resta > 0 && fMestre >= 0 && !fParar) {
            const ssize_t n = ::write(fMestre, p, size_t(resta));
            if (n > 0) {
                p += n;
                resta -= n;
            } else if (n < 0 && errno == EAGAIN) {
                struct pollfd pf {
                    fMestre, POLLOUT, 0
                };
                ::poll(&pf, 1, 10);
            } else if (n < 0 && errno != EINTR) {
                break;
            }
        }
    }
}

void TBalancaPty::Laco() {
    while (!fParar) {
        int mestre;
        {
            std::lock_guard<std::mutex> trava(fMutex);
            mestre = fMestre;
        }
        struct pollfd pf[2] = {{mestre, POLLIN, 0}, {fAcordar[0], POLLIN, 0}};
        const int r = ::poll(pf, mestre >= 0 ? 2 : 1, 20);
        if (mestre < 0 || fLeituraParada) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (r <= 0 || !(pf[0].revents & (POLLIN | POLLHUP))) continue;
        char buf[4096];
        const ssize_t n = ::read(mestre, buf, sizeof buf);
        if (n <= 0) {
            // EIO while no slave is open: wait for the next open.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        QList<QByteArray> respostas;
        {
            std::lock_guard<std::mutex> trava(fMutex);
            fRecebido.append(buf, n);
            fLeituras.emplace_back(fRecebido.size(), std::chrono::steady_clock::now());
            for (ssize_t i = 0; i < n; ++i) {
                if (!fComGatilho || buf[i] != fGatilho) continue;
                ++fPedidos;
                if (fRespostas.isEmpty()) continue;
                respostas << fRespostas[std::min<int>(fProxima, int(fRespostas.size()) - 1)];
                ++fProxima;
            }
        }
        fCond.notify_all();
        for (const QByteArray& resposta : respostas) {
            if (fAtraso > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fAtraso));
            Escrever(resposta);
        }
    }
}
