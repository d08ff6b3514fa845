#include "ParLinux.h"

#include <QDir>

#include <stdexcept>
#include <string>
#include <winsock2.h> // and windows.h after it

namespace {
[[noreturn]] void Falhar(const std::string& oque) {
    throw std::runtime_error("scale peer: " + oque + " (" + std::to_string(WSAGetLastError()) + ")");
}

// Winsock, once per process.
void IniciarWinsock() {
    static const bool iniciado = [] {
        WSADATA dados;
        return WSAStartup(MAKEWORD(2, 2), &dados) == 0;
    }();
    if (!iniciado) Falhar("WSAStartup");
}

// Starts the Linux peer (Wine runs a Linux program that CreateProcess is given).
void IniciarPar(const QString& argumentos) {
    const QString linha = QStringLiteral("\"Z:%1\" %2")
                              .arg(QDir::toNativeSeparators(QStringLiteral(VORNBAL_PAR_BALANCA)), argumentos);
    STARTUPINFOW inicio{};
    inicio.cb = sizeof inicio;
    PROCESS_INFORMATION processo{};
    std::wstring texto = linha.toStdWString();
    if (!CreateProcessW(nullptr, texto.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &inicio,
                        &processo))
        throw std::runtime_error("scale peer: CreateProcess failed (" + std::to_string(GetLastError()) + ")");
    // Wine runs a Linux program without a Windows process behind it: it gives no process
    // handle, and the thread handle it gives is none of ours (closing it closed another
    // handle of the test, the socket the peer was to call back on).  Only a real pair is
    // closed.
    if (processo.hProcess) {
        CloseHandle(processo.hThread);
        CloseHandle(processo.hProcess);
    }
}
} // namespace

uintptr_t ChamarPar(const QString& argumentos) {
    IniciarWinsock();
    const SOCKET escuta = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int tamanho = sizeof a;
    if (escuta == INVALID_SOCKET || bind(escuta, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(escuta, 1) != 0 || getsockname(escuta, reinterpret_cast<sockaddr*>(&a), &tamanho) != 0)
        Falhar("listen");
    // The port it calls back on, and where its COM links go.
    const QByteArray prefixo = qgetenv("WINEPREFIX");
    if (prefixo.isEmpty()) throw std::runtime_error("scale peer: WINEPREFIX is not set (not under Wine?)");
    IniciarPar(QStringLiteral("--control %1 --link %2/dosdevices/com %3")
                   .arg(ntohs(a.sin_port))
                   .arg(QString::fromLocal8Bit(prefixo), argumentos));
    // The peer calls back within a few seconds, or it failed to start.
    fd_set prontos;
    FD_ZERO(&prontos);
    FD_SET(escuta, &prontos);
    timeval prazo{20, 0};
    const int r = select(0, &prontos, nullptr, nullptr, &prazo);
    if (r < 0) Falhar("select");
    if (r != 1) {
        closesocket(escuta);
        throw std::runtime_error("scale peer: it did not call back");
    }
    const SOCKET controle = accept(escuta, nullptr, nullptr);
    closesocket(escuta);
    if (controle == INVALID_SOCKET) Falhar("accept");
    return controle;
}

QByteArray LerLinhaDoPar(uintptr_t controle) {
    QByteArray linha;
    char c;
    for (;;) {
        const int n = recv(SOCKET(controle), &c, 1, 0);
        if (n <= 0) Falhar("control connection lost");
        if (c == '\n') return linha;
        linha += c;
    }
}

void InterromperComoCtrlC(const QString& programa, const QStringList& argumentos) {
    IniciarPar(QStringLiteral("--interrupt ") + programa + QLatin1Char(' ') +
               argumentos.join(QLatin1Char(' ')));
}
