#include "BalancaPty.h"

#include <QDir>
#include <QList>

#include <stdexcept>
#include <string>
#include <winsock2.h> // and windows.h after it

namespace {
[[noreturn]] void Falhar(const std::string& oque) {
    throw std::runtime_error("scale peer: " + oque + " (" + std::to_string(WSAGetLastError()) + ")");
}

QByteArray Hex(const QByteArray& bytes) {
    return bytes.isEmpty() ? QByteArray("-") : bytes.toHex();
}

// Winsock, once per process.
void IniciarWinsock() {
    static const bool iniciado = [] {
        WSADATA dados;
        return WSAStartup(MAKEWORD(2, 2), &dados) == 0;
    }();
    if (!iniciado) Falhar("WSAStartup");
}

// Starts the Linux peer (Wine runs a Linux program that CreateProcess is given) with
// the port it calls back on and where its COM links go.
void IniciarPar(int porta) {
    const QByteArray prefixo = qgetenv("WINEPREFIX");
    if (prefixo.isEmpty()) throw std::runtime_error("scale peer: WINEPREFIX is not set (not under Wine?)");
    QString linha = QStringLiteral("\"Z:%1\" --control %2 --link %3/dosdevices/com")
                        .arg(QDir::toNativeSeparators(QStringLiteral(VORNBAL_PAR_BALANCA)))
                        .arg(porta)
                        .arg(QString::fromLocal8Bit(prefixo));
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

// One line from the socket, without its LF.
QByteArray LerLinha(SOCKET s) {
    QByteArray linha;
    char c;
    for (;;) {
        const int n = recv(s, &c, 1, 0);
        if (n <= 0) Falhar("control connection lost");
        if (c == '\n') return linha;
        linha += c;
    }
}
} // namespace

TBalancaPty::TBalancaPty() {
    IniciarWinsock();
    const SOCKET escuta = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int tamanho = sizeof a;
    if (escuta == INVALID_SOCKET || bind(escuta, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(escuta, 1) != 0 || getsockname(escuta, reinterpret_cast<sockaddr*>(&a), &tamanho) != 0)
        Falhar("listen");
    IniciarPar(ntohs(a.sin_port));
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
    fControle = accept(escuta, nullptr, nullptr);
    closesocket(escuta);
    if (fControle == INVALID_SOCKET) Falhar("accept");
    fCaminho = QString::fromLatin1(LerLinha(fControle));
}

TBalancaPty::~TBalancaPty() {
    closesocket(fControle);
}

QByteArray TBalancaPty::Comando(const QByteArray& linha) const {
    const QByteArray pedido = linha + '\n';
    if (send(fControle, pedido.constData(), int(pedido.size()), 0) != int(pedido.size())) Falhar("send");
    const QByteArray resposta = LerLinha(fControle);
    if (resposta.startsWith("ERRO")) throw std::runtime_error("scale peer refused: " + linha.toStdString());
    return resposta;
}

QByteArray TBalancaPty::Linha() const {
    return Comando("LINHA");
}

void TBalancaPty::Responder(char gatilho, const QList<QByteArray>& respostas) {
    QByteArray linha = "RESPONDER " + Hex(QByteArray(1, gatilho));
    for (const QByteArray& r : respostas)
        linha += ' ' + Hex(r);
    Comando(linha);
}

void TBalancaPty::Atrasar(int ms) {
    Comando("ATRASAR " + QByteArray::number(ms));
}

void TBalancaPty::Fatiar(int tamanho, int intervaloMs) {
    Comando("FATIAR " + QByteArray::number(tamanho) + ' ' + QByteArray::number(intervaloMs));
}

void TBalancaPty::PararLeitura(bool parar) {
    Comando(parar ? "PARAR 1" : "PARAR 0");
}

void TBalancaPty::Enviar(const QByteArray& bytes) {
    Comando("ENVIAR " + Hex(bytes));
}

void TBalancaPty::Desligar() {
    Comando("DESLIGAR");
}

QByteArray TBalancaPty::Recebido() const {
    const QByteArray r = Comando("RECEBIDO");
    return r == "-" ? QByteArray() : QByteArray::fromHex(r);
}

int TBalancaPty::Pedidos() const {
    return Comando("PEDIDOS").toInt();
}

bool TBalancaPty::EsperarRecebido(int n, int ms) const {
    return Comando("ESPERAR " + QByteArray::number(n) + ' ' + QByteArray::number(ms)) == "1";
}

std::chrono::steady_clock::time_point TBalancaPty::ChegadaDoByte(qsizetype i) const {
    const QByteArray ha = Comando("CHEGADA " + QByteArray::number(i));
    if (ha == "-") throw std::out_of_range("byte not received");
    return std::chrono::steady_clock::now() - std::chrono::microseconds(ha.toLongLong());
}
