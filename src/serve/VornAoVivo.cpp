/*
 * Turns the hub's reading and state signals into text messages and fans them out to the live
 * clients whose scale filter matches. A message goes from Enviar or EnviarEstados through Colocar
 * to the client, which either passes it to its connection or queues it until the connection tells
 * of room again. Adicionar gives a new client the present states and then the last readings, after
 * which signals and the heartbeat feed it. Messages lost to full queues add up in one counter
 * shared by the clients.
 */
#include "VornAoVivo.h"

#include "VornCentral.h"
#include "VornClienteAoVivo.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <deque>

struct TVornAoVivo::TCliente {
    std::unique_ptr<TVornClienteAoVivo> Ws;
    QString Id; // empty: every scale
    std::deque<QByteArray> Fila;

    bool Segue(const QString& id) const { return Id.isEmpty() || Id == id; }

    // False when the oldest queued message had to go to make room.
    bool Colocar(const QByteArray& m) {
        // A direct send needs an empty queue as well as room, or the new message would overtake
        // older ones.
        if (Ws->Retidos() < LimiteEmVoo && Fila.empty()) {
            Ws->EnviarTexto(m);
            return true;
        }
        const bool cheia = int(Fila.size()) >= LimiteFila;
        // With 64 waiting, the 65th pushes out the oldest, so the length stays at 64.
        if (cheia) Fila.pop_front();
        Fila.push_back(m);
        Escrito();
        return !cheia;
    }
    // Hands over what the connection has room for, and while some waits, asks to be
    // told when it has room again: asked before Retidos is read, so that room made in
    // between is either seen here or told.
    void Escrito() {
        for (;;) {
            while (Ws->Retidos() < LimiteEmVoo && !Fila.empty()) {
                Ws->EnviarTexto(Fila.front());
                Fila.pop_front();
            }
            if (Fila.empty()) return;
            Ws->AvisarAoEscrever();
            if (Ws->Retidos() >= LimiteEmVoo) return;
        }
    }
};

TVornAoVivo::TVornAoVivo(TVornCentral& central, QObject* parent)
    : QObject(parent), fCentral(central), fBatimento(new QTimer(this)) {
    connect(&central, &TVornCentral::LeituraMudou, this,
            [this](const TVornLeitura& l) { Enviar(l.Balanca, l.JsonCompacto()); });
    connect(&central, &TVornCentral::EstadoMudou, this,
            [this](const QString& id) { Enviar(id, MensagemDoEstado(id)); });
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
    o.insert(QStringLiteral("type"), QStringLiteral("state"));
    o.insert(QStringLiteral("scale"), id);
    // An id the hub doesn't know is reported as offline with an empty detail.
    o.insert(QStringLiteral("state"),
             e && e->Online() ? QStringLiteral("online") : QStringLiteral("offline"));
    o.insert(QStringLiteral("detail"), e ? e->Detalhe : QString());
    o.insert(QStringLiteral("ts"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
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

void TVornAoVivo::Adicionar(std::unique_ptr<TVornClienteAoVivo> ws, const QString& id) {
    auto cliente = std::make_unique<TCliente>();
    cliente->Ws = std::move(ws);
    cliente->Id = id;
    // The raw pointer stays good after the move into the list, since only the unique_ptr moves,
    // not the client it owns.
    TCliente* c = cliente.get();
    c->Ws->AoEscrever([c] { c->Escrito(); });
    c->Ws->AoDesligar(
        [this, c] { fClientes.remove_if([c](const std::unique_ptr<TCliente>& x) { return x.get() == c; }); });
    fClientes.push_back(std::move(cliente));
    EnviarEstados(*c);
    // A scale without a reading yet gives the client its state only.
    for (const TVornLeitura& l : fCentral.Leituras())
        if (c->Segue(l.Balanca)) Colocar(*c, l.JsonCompacto());
}

void TVornAoVivo::Enviar(const QString& id, const QByteArray& mensagem) {
    for (auto& c : fClientes)
        if (c->Segue(id)) Colocar(*c, mensagem);
}

void TVornAoVivo::Encerrar() {
    fBatimento->stop();
    for (auto& c : fClientes)
        c->Ws->Fechar();
    // Queued messages go with their clients, unsent. The destructor's call after an explicit one
    // finds an empty list.
    fClientes.clear();
}
