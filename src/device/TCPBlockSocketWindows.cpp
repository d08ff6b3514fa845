#include "TCPBlockSocket.h"

#include "VigiaEventoWindows.h"
#include "VornInterrupcao.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

#include <winsock2.h>
#include <ws2tcpip.h>

namespace {
// Bytes one receive takes at most, and the most WaitingDataEx reports.
constexpr int TamanhoBloco = 65536;

// Milliseconds left until `prazo`: never negative.
int Restante(std::chrono::steady_clock::time_point prazo) {
    const auto resta = std::chrono::ceil<std::chrono::milliseconds>(prazo - std::chrono::steady_clock::now());
    return resta.count() > 0 ? int(std::min<qint64>(resta.count(), INT_MAX)) : 0;
}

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

// A peer that accepted and reset at once may have done so before the outcome of the
// connection is read, which then says WSAECONNRESET: the connection was made all the
// same, and its end is the open port's failure.
int Conectar(SOCKET s, const ADDRINFOW& endereco, std::chrono::steady_clock::time_point prazo, int limiteMs) {
    if (::connect(s, endereco.ai_addr, int(endereco.ai_addrlen)) == 0) return 0;
    const int erro = ::WSAGetLastError();
    if (erro == WSAECONNRESET) return 0;
    if (erro != WSAEWOULDBLOCK) return TTCPBlockSocket::CodigoDoErro(erro);
    const int r = EsperarEscrita(s, limiteMs > 0 ? Restante(prazo) : -1);
    if (r == SOCKET_ERROR) return TTCPBlockSocket::CodigoDoErro(::WSAGetLastError());
    if (r == 0) return TTCPBlockSocket::ErroTempoEsgotado;
    int resultado = 0;
    int t = sizeof resultado;
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&resultado), &t) != 0)
        resultado = ::WSAGetLastError();
    return resultado == 0 || resultado == WSAECONNRESET ? 0 : TTCPBlockSocket::CodigoDoErro(resultado);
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

void TTCPBlockSocket::Connect(const QString& IP, const QString& Port) {
    if (InstanceActive()) CloseSocket();
    DefinirErro(0);
    IniciarWinsock();
    ADDRINFOW dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    ADDRINFOW* enderecos = nullptr;
    const int r = ::GetAddrInfoW(reinterpret_cast<const wchar_t*>(IP.utf16()),
                                 reinterpret_cast<const wchar_t*>(Port.utf16()), &dicas, &enderecos);
    int codigo = 0;
    if (r != 0) {
        codigo = CodigoDoErro(r);
    } else {
        // One deadline for the whole attempt, however many addresses the name has.
        const auto prazo = TRelogio::now() + std::chrono::milliseconds(std::max(fConnectionTimeout, 0));
        codigo = ErroHostNaoEncontrado;
        for (ADDRINFOW* a = enderecos; a; a = a->ai_next) {
            const SOCKET s = ::WSASocketW(a->ai_family, a->ai_socktype, a->ai_protocol, nullptr, 0,
                                          WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
            if (s == INVALID_SOCKET) {
                codigo = CodigoDoErro(::WSAGetLastError());
                continue;
            }
            u_long naoBloqueia = 1;
            ::ioctlsocket(s, FIONBIO, &naoBloqueia);
            codigo = Conectar(s, *a, prazo, fConnectionTimeout);
            if (codigo == 0) {
                fHandle = qintptr(s);
                break;
            }
            ::closesocket(s);
            if (codigo == ErroTempoEsgotado) break;
        }
        ::FreeAddrInfoW(enderecos);
    }
    if (InstanceActive()) {
        // Requests are a few bytes each: they go out at once, not when the last is acknowledged.
        const BOOL um = TRUE;
        ::setsockopt(Soquete(fHandle), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&um),
                     sizeof um);
        fNativo->Evento = ::WSACreateEvent();
        ::WSAEventSelect(Soquete(fHandle), fNativo->Evento, FD_READ | FD_CLOSE);
        DescartarLineBuffer();
    }
    DefinirErro(codigo);
    VerificarErro();
}

void TTCPBlockSocket::Drenar() {
    if (!InstanceActive()) return;
    char descarte[TamanhoBloco];
    while (::recv(Soquete(fHandle), descarte, sizeof descarte, 0) > 0) {
    }
}

void TTCPBlockSocket::CloseSocket() {
    if (InstanceActive()) {
        if (LastError() == 0) {
            ::shutdown(Soquete(fHandle), SD_SEND);
            Drenar();
        }
        ::closesocket(Soquete(fHandle));
        fHandle = -1;
        ::WSACloseEvent(fNativo->Evento);
        fNativo->Evento = WSA_INVALID_EVENT;
    }
    DescartarLineBuffer();
    DefinirErro(0);
}

void TTCPBlockSocket::Purge() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    DescartarLineBuffer();
    Drenar();
    DefinirErro(0);
}

void TTCPBlockSocket::SendString(const QByteArray& dados) {
    DefinirErro(0);
    int codigo = !InstanceActive() && !dados.isEmpty() ? ErroNaoConectado : 0;
    for (qsizetype pos = 0; codigo == 0 && pos < dados.size();) {
        const qsizetype bloco = std::min<qsizetype>(TamanhoBloco, dados.size() - pos);
        EsperarBanda(true);
        qsizetype enviados = 0;
        while (codigo == 0 && enviados < bloco) {
            const int n =
                ::send(Soquete(fHandle), dados.constData() + pos + enviados, int(bloco - enviados), 0);
            if (n >= 0) {
                enviados += n;
            } else if (::WSAGetLastError() == WSAEWOULDBLOCK) {
                const int r = EsperarEscrita(Soquete(fHandle), LimiteEnvioMs);
                if (r == 0)
                    codigo = ErroTempoEsgotado;
                else if (r == SOCKET_ERROR)
                    codigo = CodigoDoErro(::WSAGetLastError());
            } else {
                codigo = CodigoDoErro(::WSAGetLastError());
            }
        }
        RegistrarTransferencia(true, enviados);
        pos += bloco;
    }
    DefinirErro(codigo);
    VerificarErro();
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

int TTCPBlockSocket::Espiar() const {
    char c;
    const int n = ::recv(Soquete(fHandle), &c, 1, MSG_PEEK);
    if (n > 0) return 0;
    if (n == 0) return ErroConexaoReiniciada;
    const int erro = ::WSAGetLastError();
    return erro == WSAEWOULDBLOCK || erro == WSAEINTR ? -1 : CodigoDoErro(erro);
}

int TTCPBlockSocket::LerDisponivel(QByteArray& destino) {
    if (!InstanceActive()) return ErroNaoConectado;
    const qsizetype antes = destino.size();
    destino.resize(antes + TamanhoBloco);
    const int n = ::recv(Soquete(fHandle), destino.data() + antes, TamanhoBloco, 0);
    const int erro = ::WSAGetLastError();
    destino.resize(antes + std::max(n, 0));
    if (n > 0) return 0;
    if (n == 0) return ErroConexaoReiniciada;
    return erro == WSAEWOULDBLOCK || erro == WSAEINTR ? 0 : CodigoDoErro(erro);
}

int TTCPBlockSocket::BytesNoDriver(int& quantos) {
    quantos = 0;
    if (!InstanceActive()) return ErroNaoConectado;
    u_long n = 0;
    if (::ioctlsocket(Soquete(fHandle), FIONREAD, &n) != 0) return CodigoDoErro(::WSAGetLastError());
    // Nothing waiting is either an idle connection or one the peer ended; whoever
    // polls this count (a monitor) learns of the end only from here.
    if (n == 0) {
        const int codigo = Espiar();
        if (codigo > 0) return codigo;
    }
    quantos = int(std::min<u_long>(n, TamanhoBloco));
    return 0;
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
