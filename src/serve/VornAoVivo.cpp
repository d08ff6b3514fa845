#include "VornAoVivo.h"

#include "VornCentral.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebSocket>

#include <deque>

struct TVornAoVivo::TCliente {
    std::unique_ptr<QWebSocket> Ws;
    QString Id; // empty: every scale
    qint64 EmVoo = 0;
    std::deque<QByteArray> Fila;

    bool Segue(const QString& id) const { return Id.isEmpty() || Id == id; }

    // The size of the frame a text message of `n` bytes goes out in (server frames are
    // not masked), which is what the connection reports as written.
    static qint64 Quadro(qint64 n) { return n + (n < 126 ? 2 : n < 65536 ? 4 : 10); }

    void Mandar(const QByteArray& m) {
        EmVoo += Quadro(m.size());
        Ws->sendTextMessage(QString::fromUtf8(m));
    }
    // False when the oldest queued message had to go to make room.
    bool Colocar(const QByteArray& m) {
        if (EmVoo < LimiteEmVoo && Fila.empty()) {
            Mandar(m);
            return true;
        }
        const bool cheia = int(Fila.size()) >= LimiteFila;
        if (cheia) Fila.pop_front();
        Fila.push_back(m);
        return !cheia;
    }
    void Escrito(qint64 n) {
        EmVoo = std::max<qint64>(EmVoo - n, 0);
        while (EmVoo < LimiteEmVoo && !Fila.empty()) {
            Mandar(Fila.front());
            Fila.pop_front();
        }
    }
};

namespace {
QByteArray Compacto(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
} // namespace

TVornAoVivo::TVornAoVivo(TVornCentral& central, QObject* parent)
    : QObject(parent), fCentral(central), fBatimento(new QTimer(this)) {
    connect(&central, &TVornCentral::LeituraMudou, this,
            [this](const TVornLeitura& l) { Enviar(l.Balanca, Compacto(l.ParaJson())); });
    connect(&central, &TVornCentral::EstadoMudou, this,
            [this](const QString& id, bool) { Enviar(id, MensagemDoEstado(id)); });
    connect(fBatimento, &QTimer::timeout, this, [this] {
        for (auto& c : fClientes)
            EnviarEstados(*c);
    });
    fBatimento->start(BatimentoMs);
}

TVornAoVivo::~TVornAoVivo() {
    Encerrar();
}

QByteArray TVornAoVivo::MensagemDoEstado(const QString& id) const {
    const TVornCentral::TEstado* e = fCentral.Estado(id);
    QJsonObject o;
    o.insert(QStringLiteral("scale"), id);
    o.insert(QStringLiteral("state"), e && e->Online ? QStringLiteral("online") : QStringLiteral("offline"));
    o.insert(QStringLiteral("detail"), e ? e->Detalhe : QString());
    o.insert(QStringLiteral("ts"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    return Compacto(o);
}

void TVornAoVivo::Colocar(TCliente& c, const QByteArray& mensagem) {
    if (!c.Colocar(mensagem)) ++fDescartadas;
}

void TVornAoVivo::EnviarEstados(TCliente& c) {
    for (const QString& id : fCentral.Ids())
        if (c.Segue(id)) Colocar(c, MensagemDoEstado(id));
}

int TVornAoVivo::NaFila() const {
    int n = 0;
    for (const auto& c : fClientes)
        n += int(c->Fila.size());
    return n;
}

void TVornAoVivo::Adicionar(std::unique_ptr<QWebSocket> ws, const QString& id) {
    auto cliente = std::make_unique<TCliente>();
    cliente->Ws = std::move(ws);
    cliente->Id = id;
    TCliente* c = cliente.get();
    connect(c->Ws.get(), &QWebSocket::bytesWritten, this, [c](qint64 n) { c->Escrito(n); });
    connect(c->Ws.get(), &QWebSocket::disconnected, this, [this, c] {
        for (auto it = fClientes.begin(); it != fClientes.end(); ++it) {
            if (it->get() != c) continue;
            // Deleted once the socket's own signal handling is over.
            it->get()->Ws.release()->deleteLater();
            fClientes.erase(it);
            return;
        }
    });
    fClientes.push_back(std::move(cliente));
    EnviarEstados(*c);
    for (const TVornLeitura& l : fCentral.Leituras())
        if (c->Segue(l.Balanca)) Colocar(*c, Compacto(l.ParaJson()));
}

void TVornAoVivo::Enviar(const QString& id, const QByteArray& mensagem) {
    for (auto& c : fClientes)
        if (c->Segue(id)) Colocar(*c, mensagem);
}

void TVornAoVivo::Encerrar() {
    fBatimento->stop();
    for (auto& c : fClientes) {
        c->Ws->disconnect(this);
        c->Ws->close(QWebSocketProtocol::CloseCodeGoingAway);
    }
    fClientes.clear();
}
