#include "VornAoVivo.h"

#include "VornCentral.h"
#include "VornClienteAoVivo.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

#include <deque>

struct TVornAoVivo::TCliente {
    std::unique_ptr<TVornClienteAoVivo> Ws;
    QString Id; // empty: every scale
    std::deque<QByteArray> Fila;
    std::atomic<int>* NaFila = nullptr; // the fan-out's count of every client's queue

    bool Segue(const QString& id) const { return Id.isEmpty() || Id == id; }

    // False when the oldest queued message had to go to make room.
    bool Colocar(const QByteArray& m) {
        if (Ws->Retidos() < LimiteEmVoo && Fila.empty()) {
            Ws->EnviarTexto(m);
            return true;
        }
        const bool cheia = int(Fila.size()) >= LimiteFila;
        if (cheia) {
            Fila.pop_front();
            --*NaFila;
        }
        Fila.push_back(m);
        ++*NaFila;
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
                --*NaFila;
            }
            if (Fila.empty()) return;
            Ws->AvisarAoEscrever();
            if (Ws->Retidos() >= LimiteEmVoo) return;
        }
    }
    ~TCliente() { *NaFila -= int(Fila.size()); }
};

TVornAoVivo::TVornAoVivo(TVornCentral& central, QThread* linha, QObject* parent)
    : QObject(parent), fCentral(central), fBatimento(new QTimer(this)) {
    for (const QString& id : central.Ids())
        fEstados.insert(id, {});
    // Made where the reading was: here for a streaming scale, in the call that made
    // it; queued from another scale's thread.
    connect(&central, &TVornCentral::LeituraMudou, this,
            [this](const TVornLeitura& l) { Enviar(l.Balanca, l.JsonCompacto()); });
    connect(&central, &TVornCentral::EstadoMudou, this,
            [this](const QString& id, TVornEstadoBalanca estado, const QString& detalhe) {
                fEstados.insert(id, {estado == TVornEstadoBalanca::Online, detalhe});
                Enviar(id, MensagemDoEstado(id));
            });
    connect(fBatimento, &QTimer::timeout, this, [this] {
        for (auto& c : fClientes)
            EnviarEstados(*c);
    });
    if (!linha) {
        fBatimento->start(BatimentoMs);
        return;
    }
    moveToThread(linha);
    // Started there: a timer is started and stopped on its own thread only, and a
    // service that never listens never starts that thread, nor the timer.
    QMetaObject::invokeMethod(fBatimento, [t = fBatimento] { t->start(BatimentoMs); });
}

TVornAoVivo::~TVornAoVivo() {
    Encerrar();
}

QByteArray TVornAoVivo::MensagemDoEstado(const QString& id) const {
    const TEstado e = fEstados.value(id);
    QJsonObject o;
    o.insert(QStringLiteral("type"), QStringLiteral("state"));
    o.insert(QStringLiteral("scale"), id);
    o.insert(QStringLiteral("state"), e.Online ? QStringLiteral("online") : QStringLiteral("offline"));
    o.insert(QStringLiteral("detail"), e.Detalhe);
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

void TVornAoVivo::Adicionar(std::unique_ptr<TVornClienteAoVivo> ws, const QString& id) {
    if (thread() == QThread::currentThread()) return AdicionarAqui(std::move(ws), id);
    auto caixa = std::make_shared<std::unique_ptr<TVornClienteAoVivo>>(std::move(ws));
    QMetaObject::invokeMethod(this, [this, caixa, id] { AdicionarAqui(std::move(*caixa), id); });
}

void TVornAoVivo::AdicionarAqui(std::unique_ptr<TVornClienteAoVivo> ws, const QString& id) {
    auto cliente = std::make_unique<TCliente>();
    cliente->Ws = std::move(ws);
    cliente->Id = id;
    cliente->NaFila = &fNaFila;
    TCliente* c = cliente.get();
    c->Ws->AoEscrever([c] { c->Escrito(); });
    c->Ws->AoDesligar([this, c] {
        fNumeroClientes -=
            int(fClientes.remove_if([c](const std::unique_ptr<TCliente>& x) { return x.get() == c; }));
    });
    fClientes.push_back(std::move(cliente));
    ++fNumeroClientes;
    EnviarEstados(*c);
    for (const TVornLeitura& l : fCentral.Leituras())
        if (c->Segue(l.Balanca)) Colocar(*c, l.JsonCompacto());
}

void TVornAoVivo::Enviar(const QString& id, const QByteArray& mensagem) {
    for (auto& c : fClientes)
        if (c->Segue(id)) Colocar(*c, mensagem);
}

void TVornAoVivo::Encerrar() {
    const auto fechar = [this] {
        fBatimento->stop();
        for (auto& c : fClientes)
            c->Ws->Fechar();
        fClientes.clear();
        fNumeroClientes = 0;
    };
    if (thread() == QThread::currentThread() || !thread()->isRunning()) return fechar();
    QMetaObject::invokeMethod(this, fechar, Qt::BlockingQueuedConnection);
}
