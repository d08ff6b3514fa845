/*
 * Plays a scripted loopback peer on one background thread. Laco accepts a connection, Atender runs
 * the script on it, and only then is the next one accepted. Receber stores arrivals under fMutex
 * and signals fCond, on which the test's thread waits. Arrivals, their total and the closed flag
 * are not reset between connections, so they cover the server's whole life.
 */
#include "ServidorTcp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int Escutar(int& porta) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int um = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    // The port stays zero, so bind lets the kernel pick a free one, and getsockname below reads it
    // back.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0)
        throw std::runtime_error("loopback listen failed");
    socklen_t t = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &t);
    porta = ntohs(a.sin_port);
    return fd;
}
} // namespace

TServidorTcp::TServidorTcp(QList<TPasso> roteiro) : fRoteiro(std::move(roteiro)) {
    fEscuta = Escutar(fPorta);
    if (::pipe2(fAcordar, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // Started last, because Laco uses the listening socket and the pipe at once.
    fThread = std::thread([this] { Laco(); });
}

TServidorTcp::~TServidorTcp() {
    // Set before the write, so that the woken thread finds it true. The byte is never read from
    // the pipe, which therefore stays readable and ends later polls too. The join comes before the
    // closes because the thread still uses these descriptors, and it waits out a pause in
    // progress.
    fParar = true;
    const char c = 0;
    [[maybe_unused]] const auto n = ::write(fAcordar[1], &c, 1);
    fThread.join();
    ::close(fEscuta);
    ::close(fAcordar[0]);
    ::close(fAcordar[1]);
}

int TServidorTcp::PortaLivre() {
    int porta = 0;
    ::close(Escutar(porta));
    return porta;
}

void TServidorTcp::Laco() {
    while (!fParar) {
        pollfd p[2] = {{fEscuta, POLLIN, 0}, {fAcordar[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 || (p[1].revents & POLLIN)) continue;
        const int fd = ::accept4(fEscuta, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++fConexoes;
        Atender(fd);
    }
}

// Reads what comes within `esperaMs`; false when the client closed or on stop.
bool TServidorTcp::Receber(int fd, int esperaMs) {
    pollfd p[2] = {{fd, POLLIN, 0}, {fAcordar[0], POLLIN, 0}};
    // A timeout returns true: nothing came, but the connection is still open.
    if (::poll(p, 2, esperaMs) <= 0) return true;
    if (p[1].revents & POLLIN) return false;
    char buf[4096];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    std::lock_guard<std::mutex> trava(fMutex);
    // An orderly close (0) and an error such as a reset (-1) both count as the client leaving.
    if (n <= 0) {
        fClienteFechou = true;
        fCond.notify_all();
        return false;
    }
    fChegadas.push_back({QByteArray(buf, int(n)), std::chrono::steady_clock::now()});
    fTotal += n;
    fCond.notify_all();
    return true;
}

void TServidorTcp::Atender(int fd) {
    bool aberta = true;
    for (const TPasso& passo : fRoteiro) {
        if (fParar || !aberta) break;
        switch (passo.Tipo) {
        case TPasso::Enviar:
            ::send(fd, passo.Dados.constData(), size_t(passo.Dados.size()), MSG_NOSIGNAL);
            break;
        case TPasso::Pausar:
            std::this_thread::sleep_for(std::chrono::milliseconds(passo.Ms));
            break;
        case TPasso::Esperar:
            // The size is compared with everything received so far, not since this step: Espera(3)
            // followed by Espera(5) waits for just two more bytes. The 50 ms slices let the loop
            // look at fParar again.
            while (!fParar && aberta && Recebido().size() < passo.Dados.size())
                aberta = Receber(fd, 50);
            break;
        case TPasso::Fechar:
            ::close(fd);
            aberta = false;
            // Marks the descriptor as closed, so the end of the method does not close a number
            // that may have been reused.
            fd = -1;
            break;
        case TPasso::Reiniciar: {
            const linger l{1, 0}; // close with RST
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            ::close(fd);
            aberta = false;
            fd = -1;
            break;
        }
        }
    }
    while (!fParar && aberta)
        aberta = Receber(fd, 50);
    if (fd >= 0) ::close(fd);
}

qsizetype TServidorTcp::Total() const {
    std::lock_guard<std::mutex> trava(fMutex);
    return fTotal;
}

QByteArray TServidorTcp::Recebido() const {
    std::lock_guard<std::mutex> trava(fMutex);
    QByteArray r;
    for (const auto& c : fChegadas)
        r += c.Dados;
    return r;
}

std::vector<TServidorTcp::TChegada> TServidorTcp::Chegadas() const {
    std::lock_guard<std::mutex> trava(fMutex);
    return fChegadas;
}

// The total is tested before waiting, so bytes that came before the call count as well.
bool TServidorTcp::EsperarRecebido(int n, int ms) const {
    std::unique_lock<std::mutex> trava(fMutex);
    return fCond.wait_for(trava, std::chrono::milliseconds(ms), [&] { return fTotal >= n; });
}

// Only a departure noticed by Receber sets the flag; a script that closes the connection itself
// does not.
bool TServidorTcp::EsperarFechamento(int ms) const {
    std::unique_lock<std::mutex> trava(fMutex);
    return fCond.wait_for(trava, std::chrono::milliseconds(ms), [this] { return fClienteFechou; });
}
