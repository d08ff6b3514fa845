// The simulator on Windows: Winsock, WSAPoll and a loopback pair to wake the loop;
// no pseudo-terminals (a COM port is played through the device layer instead).
#include "VornSimSistema.h"

#include "VornErroSistema.h"

#include <stdexcept>
#include <winsock2.h> // and windows.h after it
#include <ws2tcpip.h>

namespace {
std::runtime_error ErroDoSistema(const QString& oque, int erro) {
    return std::runtime_error((oque + QStringLiteral(": ") + TextoErroSistema(erro)).toStdString());
}

void IniciarWinsock() {
    static const int erro = [] {
        WSADATA dados;
        return WSAStartup(MAKEWORD(2, 2), &dados);
    }();
    if (erro != 0) throw ErroDoSistema(QStringLiteral("WSAStartup"), erro);
}

void NaoBloqueante(SOCKET s) {
    u_long sim = 1;
    ioctlsocket(s, FIONBIO, &sim);
}

qsizetype Resultado(int n) {
    if (n >= 0) return n;
    return WSAGetLastError() == WSAEWOULDBLOCK ? Depois : Falhou;
}
} // namespace

TDescritorSim AbrirPtySim(TDescritorSim&, QString&) {
    throw std::runtime_error(
        "cannot create a pseudo-terminal: Windows has none (use --port COMn or TCP:HOST:PORT)");
}

TDescritorSim EscutarTcpSim(const QString& host, int porta, const QString& nome, int& ligada) {
    IniciarWinsock();
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    dica.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* enderecos = nullptr;
    const int r =
        getaddrinfo(host.toLocal8Bit().constData(), QByteArray::number(porta).constData(), &dica, &enderecos);
    if (r != 0) throw ErroDoSistema(QStringLiteral("cannot listen on ") + nome, r);
    SOCKET escuta = INVALID_SOCKET;
    int erro = 0;
    for (addrinfo* a = enderecos; a && escuta == INVALID_SOCKET; a = a->ai_next) {
        const SOCKET s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s == INVALID_SOCKET) {
            erro = WSAGetLastError();
            continue;
        }
        // Windows' SO_REUSEADDR would let another program take the port too: the
        // exclusive form is the one that keeps the port this simulator's own.
        const BOOL sim = TRUE;
        setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&sim), sizeof sim);
        if (bind(s, a->ai_addr, int(a->ai_addrlen)) == 0 && listen(s, 8) == 0) {
            escuta = s;
        } else {
            erro = WSAGetLastError();
            closesocket(s);
        }
    }
    freeaddrinfo(enderecos);
    if (escuta == INVALID_SOCKET) throw ErroDoSistema(QStringLiteral("cannot listen on ") + nome, erro);
    NaoBloqueante(escuta);
    sockaddr_storage local{};
    int tamanho = sizeof local;
    getsockname(escuta, reinterpret_cast<sockaddr*>(&local), &tamanho);
    ligada = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                               : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    return TDescritorSim(escuta);
}

TDescritorSim AceitarSim(TDescritorSim escuta, bool& semRecursos) {
    for (;;) {
        const SOCKET s = accept(SOCKET(escuta), nullptr, nullptr);
        if (s != INVALID_SOCKET) {
            NaoBloqueante(s);
            return TDescritorSim(s);
        }
        const int erro = WSAGetLastError();
        if (erro == WSAECONNRESET || erro == WSAEINTR) continue;
        semRecursos = erro == WSAEMFILE || erro == WSAENOBUFS;
        return SemDescritor;
    }
}

qsizetype LerSim(TDescritorSim d, bool, char* buffer, qsizetype tamanho) {
    return Resultado(recv(SOCKET(d), buffer, int(tamanho), 0));
}

qsizetype EscreverSim(TDescritorSim d, bool, const char* dados, qsizetype tamanho) {
    return Resultado(send(SOCKET(d), dados, int(tamanho), 0));
}

void FecharSim(TDescritorSim d) {
    closesocket(SOCKET(d));
}

void LiberarExclusivo(TDescritorSim) {}

// Winsock waits on sockets only: the loop is woken by a byte on a connected pair of
// loopback sockets.
TAcordadorSim::TAcordadorSim() {
    IniciarWinsock();
    const SOCKET escuta = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int tamanho = sizeof a;
    SOCKET escrever = INVALID_SOCKET, ler = INVALID_SOCKET;
    if (escuta != INVALID_SOCKET && bind(escuta, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        listen(escuta, 1) == 0 && getsockname(escuta, reinterpret_cast<sockaddr*>(&a), &tamanho) == 0) {
        escrever = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (escrever != INVALID_SOCKET && connect(escrever, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            ler = accept(escuta, nullptr, nullptr);
    }
    const int erro = WSAGetLastError();
    if (escuta != INVALID_SOCKET) closesocket(escuta);
    if (ler == INVALID_SOCKET) {
        if (escrever != INVALID_SOCKET) closesocket(escrever);
        throw ErroDoSistema(QStringLiteral("cannot make the wake-up pair"), erro);
    }
    NaoBloqueante(ler);
    NaoBloqueante(escrever);
    fLer = TDescritorSim(ler);
    fEscrever = TDescritorSim(escrever);
}

TAcordadorSim::~TAcordadorSim() {
    closesocket(SOCKET(fLer));
    closesocket(SOCKET(fEscrever));
}

void TAcordadorSim::Acordar() {
    const char c = 0;
    send(SOCKET(fEscrever), &c, 1, 0);
}

void TAcordadorSim::Esvaziar() {
    char lixo[64];
    while (recv(SOCKET(fLer), lixo, sizeof lixo, 0) > 0) {
    }
}

void EsperarSim(std::vector<TEsperaSim>& esperas, int ms) {
    thread_local std::vector<WSAPOLLFD> fds;
    fds.clear();
    for (const TEsperaSim& e : esperas)
        fds.push_back({SOCKET(e.d), short(POLLRDNORM | (e.escrever ? POLLWRNORM : 0)), 0});
    WSAPoll(fds.data(), ULONG(fds.size()), ms);
    for (size_t i = 0; i < esperas.size(); ++i)
        esperas[i].pronto = fds[i].revents & (POLLRDNORM | POLLHUP | POLLERR);
}
