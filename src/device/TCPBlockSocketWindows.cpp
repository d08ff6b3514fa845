#include "TCPBlockSocket.h"

#include "VigiaEventoWindows.h"
#include "VornInterrupcao.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include <winsock2.h>
#include <ws2tcpip.h>

namespace {
// Winsock, started once for the life of the process.
void IniciarWinsock() {
    static const bool iniciado = [] {
        WSADATA dados;
        return ::WSAStartup(MAKEWORD(2, 2), &dados) == 0;
    }();
    (void)iniciado;
}

SOCKET Soquete(qintptr h) {
    return SOCKET(h);
}

// Waits up to `ms` (below 0: for ever) until `s` can be written or has failed.
// 1 ready, 0 the time ran out, SOCKET_ERROR on failure.
int EsperarEscrita(SOCKET s, int ms) {
    fd_set escrita, falha;
    FD_ZERO(&escrita);
    FD_ZERO(&falha);
    FD_SET(s, &escrita);
    FD_SET(s, &falha);
    timeval t{ms / 1000, (ms % 1000) * 1000};
    return ::select(0, nullptr, &escrita, &falha, ms < 0 ? nullptr : &t);
}

} // namespace

// The event Winsock signals when bytes arrive or the connection ends: the waits and
// the watch of the port wait on it.
struct TTCPBlockSocket::TNativo {
    WSAEVENT Evento = WSA_INVALID_EVENT;
};

TTCPBlockSocket::TTCPBlockSocket() : fNativo(std::make_unique<TNativo>()) {}

TTCPBlockSocket::~TTCPBlockSocket() {
    CloseSocket();
}

int TTCPBlockSocket::CodigoDoErro(int erro) {
    switch (erro) {
    case WSANO_DATA:
        return ErroHostNaoEncontrado;
    case WSA_NOT_ENOUGH_MEMORY:
        return 10055;
    case WSAEWOULDBLOCK:
        return 10035;
    default:
        // Winsock's codes are the layer's own.
        return erro;
    }
}

int TTCPBlockSocket::Resolver(const QString& IP, const QString& Port, std::vector<TEndereco>& enderecos) {
    IniciarWinsock();
    ADDRINFOW dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    ADDRINFOW* lista = nullptr;
    const int r = ::GetAddrInfoW(reinterpret_cast<const wchar_t*>(IP.utf16()),
                                 reinterpret_cast<const wchar_t*>(Port.utf16()), &dicas, &lista);
    if (r != 0) return CodigoDoErro(r);
    for (const ADDRINFOW* a = lista; a; a = a->ai_next)
        enderecos.push_back(
            {a->ai_family, a->ai_socktype, a->ai_protocol,
             QByteArray(reinterpret_cast<const char*>(a->ai_addr), qsizetype(a->ai_addrlen))});
    ::FreeAddrInfoW(lista);
    return 0;
}

int TTCPBlockSocket::AbrirSoquete(const TEndereco& endereco, qintptr& soquete) {
    const SOCKET s = ::WSASocketW(endereco.Familia, endereco.Tipo, endereco.Protocolo, nullptr, 0,
                                  WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return CodigoDoErro(::WSAGetLastError());
    u_long naoBloqueia = 1;
    ::ioctlsocket(s, FIONBIO, &naoBloqueia);
    soquete = qintptr(s);
    return 0;
}

// A peer that accepted and reset at once may have done so before the outcome of the
// connection is read, which then says WSAECONNRESET: the connection was made all the
// same, and its end is the open port's failure.
int TTCPBlockSocket::ConectarSoquete(qintptr soquete, const TEndereco& endereco, TRelogio::time_point prazo,
                                     int limiteMs) {
    const SOCKET s = Soquete(soquete);
    if (::connect(s, reinterpret_cast<const sockaddr*>(endereco.Endereco.constData()),
                  int(endereco.Endereco.size())) == 0)
        return 0;
    const int erro = ::WSAGetLastError();
    if (erro == WSAECONNRESET) return 0;
    if (erro != WSAEWOULDBLOCK) return CodigoDoErro(erro);
    const int r = EsperarEscrita(s, limiteMs > 0 ? Restante(prazo) : -1);
    if (r == SOCKET_ERROR) return CodigoDoErro(::WSAGetLastError());
    if (r == 0) return ErroTempoEsgotado;
    int resultado = 0;
    int t = sizeof resultado;
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&resultado), &t) != 0)
        resultado = ::WSAGetLastError();
    return resultado == 0 || resultado == WSAECONNRESET ? 0 : CodigoDoErro(resultado);
}

void TTCPBlockSocket::FecharSoquete(qintptr soquete) {
    ::closesocket(Soquete(soquete));
}

void TTCPBlockSocket::PrepararConexao() {
    // Requests are a few bytes each: they go out at once, not when the last is acknowledged.
    const BOOL um = TRUE;
    ::setsockopt(Soquete(fHandle), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&um), sizeof um);
    fNativo->Evento = ::WSACreateEvent();
    ::WSAEventSelect(Soquete(fHandle), fNativo->Evento, FD_READ | FD_CLOSE);
}

void TTCPBlockSocket::FecharConexao() {
    ::closesocket(Soquete(fHandle));
    ::WSACloseEvent(fNativo->Evento);
    fNativo->Evento = WSA_INVALID_EVENT;
}

void TTCPBlockSocket::EncerrarEnvio() {
    ::shutdown(Soquete(fHandle), SD_SEND);
}

int TTCPBlockSocket::EnviarAgora(const char* dados, int n, int& enviados) {
    const int r = ::send(Soquete(fHandle), dados, n, 0);
    if (r >= 0) enviados = r;
    return r >= 0 || ::WSAGetLastError() == WSAEWOULDBLOCK ? 0 : CodigoDoErro(::WSAGetLastError());
}

int TTCPBlockSocket::AguardarEscrita(int ms) {
    const int r = EsperarEscrita(Soquete(fHandle), ms);
    if (r == 0) return ErroTempoEsgotado;
    return r == SOCKET_ERROR ? CodigoDoErro(::WSAGetLastError()) : 0;
}

int TTCPBlockSocket::ReceberAgora(char* destino, int n, int& lidos, bool espiar) const {
    const int r = ::recv(Soquete(fHandle), destino, n, espiar ? MSG_PEEK : 0);
    const int erro = ::WSAGetLastError();
    lidos = std::max(r, 0);
    if (r > 0) return 0;
    if (r == 0) return ErroConexaoReiniciada;
    return erro == WSAEWOULDBLOCK || erro == WSAEINTR ? 0 : CodigoDoErro(erro);
}

int TTCPBlockSocket::BytesNoSoquete(int& quantos) const {
    u_long n = 0;
    if (::ioctlsocket(Soquete(fHandle), FIONREAD, &n) != 0) return CodigoDoErro(::WSAGetLastError());
    quantos = int(std::min<u_long>(n, INT_MAX));
    return 0;
}

int TTCPBlockSocket::AguardarDados(int ms) {
    if (!InstanceActive()) return ErroNaoConectado;
    const auto prazo = TRelogio::now() + std::chrono::milliseconds(std::max(ms, 0));
    const bool comInterrupcao = Interrupcao() && Interrupcao()->Nativo() != -1;
    const HANDLE eventos[2] = {fNativo->Evento,
                               comInterrupcao ? reinterpret_cast<HANDLE>(Interrupcao()->Nativo()) : nullptr};
    for (;;) {
        // Reset before looking: what arrives after the look signals the event again.
        ::WSAResetEvent(fNativo->Evento);
        const int codigo = Espiar();
        if (codigo >= 0) return codigo;
        const DWORD r =
            ::WaitForMultipleObjects(comInterrupcao ? 2 : 1, eventos, FALSE, DWORD(Restante(prazo)));
        if (r != WAIT_OBJECT_0) return ErroTempoEsgotado;
    }
}

bool TTCPBlockSocket::PortaFalhou() const {
    // What the peer sent before it closed is still read first.
    return InstanceActive() && Espiar() > 0 && LineBuffer().isEmpty();
}

std::unique_ptr<TVornVigia> TTCPBlockSocket::Vigiar(std::function<void()> aviso) {
    if (!InstanceActive()) return nullptr;
    // Bytes left unread or an ended connection wake the watch again on the next turn,
    // as a readable socket does on Linux.
    const auto acordar = [this, aviso = std::move(aviso)] {
        if (!InstanceActive()) return;
        ::WSAResetEvent(fNativo->Evento);
        aviso();
        if (InstanceActive() && Espiar() >= 0) ::WSASetEvent(fNativo->Evento);
    };
    return VigiarEvento(fNativo->Evento, acordar, [] {});
}
