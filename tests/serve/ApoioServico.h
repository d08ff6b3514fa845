#pragma once
// `vornbal serve` as a user runs it, and the real clients a web page or a program
// uses against it: HTTP through QNetworkAccessManager, WebSocket through QWebSocket.
#include "ApoioCli.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWebSocket>

#include <memory>

// How every refusal of `vornbal serve` at start ends.
inline const QString FimDaRecusa =
    QStringLiteral(" (see: vornbal serve --help; check changes with: vornbal serve --check)\n");

using TVornCabecalhosTeste = QList<QPair<QByteArray, QByteArray>>;

// A Filizola frame in hex: STX, the weight in grams as six digits, ETX (the scale sends
// 12.5 kg as "012500").
inline QString QuadroFilizola(int gramas) {
    return QString::fromLatin1(("\x02" + QByteArray::number(gramas).rightJustified(6, '0') + "\x03").toHex());
}

struct TRespostaHttp {
    int Status = 0; // 0: no answer
    QByteArray Corpo;
    QList<QNetworkReply::RawHeaderPair> Cabecalhos;
    QByteArray Cabecalho(const QByteArray& nome) const {
        for (const auto& [chave, valor] : Cabecalhos)
            if (chave.compare(nome, Qt::CaseInsensitive) == 0) return valor;
        return QByteArray();
    }
    QJsonObject Objeto() const { return QJsonDocument::fromJson(Corpo).object(); }
    QJsonArray Lista() const { return QJsonDocument::fromJson(Corpo).array(); }
};

// An HTTP client; requests may overlap.
class TClienteHttp {
public:
    // Starts a request; the answer is filled in when it comes.
    std::shared_ptr<TRespostaHttp> Iniciar(const QString& url, const QByteArray& metodo = "GET",
                                           const TVornCabecalhosTeste& cabecalhos = {},
                                           const QByteArray& corpo = QByteArray()) {
        QNetworkRequest pedido{QUrl(url)};
        pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto& [chave, valor] : cabecalhos)
            pedido.setRawHeader(chave, valor);
        auto resposta = std::make_shared<TRespostaHttp>();
        QNetworkReply* r = fRede.sendCustomRequest(pedido, metodo, corpo);
        QObject::connect(r, &QNetworkReply::finished, r, [r, resposta] {
            resposta->Status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            resposta->Corpo = r->readAll();
            resposta->Cabecalhos = r->rawHeaderPairs();
            if (resposta->Status == 0) resposta->Status = -1; // no HTTP answer at all
            r->deleteLater();
        });
        return resposta;
    }
    TRespostaHttp Obter(const QString& url, const QByteArray& metodo = "GET",
                        const TVornCabecalhosTeste& cabecalhos = {}, const QByteArray& corpo = QByteArray()) {
        const auto r = Iniciar(url, metodo, cabecalhos, corpo);
        RodarEventos(15000, [&] { return r->Status != 0; });
        return *r;
    }

private:
    QNetworkAccessManager fRede;
};

// A WebSocket client that keeps every message as JSON.
class TClienteWs {
public:
    explicit TClienteWs(const QString& url, const TVornCabecalhosTeste& cabecalhos = {}) {
        QNetworkRequest pedido{QUrl(url)};
        for (const auto& [chave, valor] : cabecalhos)
            pedido.setRawHeader(chave, valor);
        QObject::connect(&fWs, &QWebSocket::textMessageReceived, &fWs, [this](const QString& m) {
            Mensagens << QJsonDocument::fromJson(m.toUtf8()).object();
        });
        QObject::connect(&fWs, &QWebSocket::disconnected, &fWs, [this] { Fechado = true; });
        // A refused handshake ends here, with the HTTP status in the text.
        QObject::connect(&fWs, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), &fWs, [this] {
            Erro = fWs.errorString();
            Fechado = true;
        });
        fWs.open(pedido);
    }
    bool Conectar() {
        return RodarEventos(10000,
                            [&] { return fWs.state() == QAbstractSocket::ConnectedState || Fechado; }) &&
               !Fechado;
    }
    // Waits for a message for which `criterio` holds, from position `desde` on; its index or -1.
    int Esperar(const std::function<bool(const QJsonObject&)>& criterio, int ms, int desde = 0) {
        int achado = -1;
        RodarEventos(ms, [&] {
            for (int i = desde; i < Mensagens.size(); ++i)
                if (criterio(Mensagens[i])) {
                    achado = i;
                    return true;
                }
            return false;
        });
        return achado;
    }
    QWebSocketProtocol::CloseCode CodigoFechamento() const { return fWs.closeCode(); }
    // For what the calls above do not cover: frame sizes, binary messages, pings.
    QWebSocket& Socket() { return fWs; }

    QList<QJsonObject> Mensagens;
    bool Fechado = false;
    QString Erro;

private:
    QWebSocket fWs;
};
