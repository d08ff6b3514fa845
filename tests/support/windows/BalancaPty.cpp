#include "BalancaPty.h"
#include "ParLinux.h"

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
} // namespace

TBalancaPty::TBalancaPty() : fControle(ChamarPar()) {
    fCaminho = QString::fromLatin1(LerLinhaDoPar(fControle));
}

TBalancaPty::~TBalancaPty() {
    closesocket(fControle);
}

QByteArray TBalancaPty::Comando(const QByteArray& linha) const {
    const QByteArray pedido = linha + '\n';
    if (send(fControle, pedido.constData(), int(pedido.size()), 0) != int(pedido.size())) Falhar("send");
    const QByteArray resposta = LerLinhaDoPar(fControle);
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
