#include "VornCentral.h"

#include "VornApresentacao.h"

#include "VornPortas.h"
#include "VornTrabalhadorBalanca.h"

#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

namespace {
using Relogio = std::chrono::steady_clock;
}

struct TVornCentral::TPedidoLeitura {
    quint64 Numero = 0;
    Relogio::time_point Chegada;
    // A point on the steady clock, so a change of the system's time neither shortens nor stretches
    // the wait.
    Relogio::time_point Prazo;
    bool Estavel = false;
    TAoLer AoLer; // empty once the client has gone
};

struct TVornCentral::TBalanca {
    TEstado Estado; // the hub's part: the record and its counters are below
    // Written on the worker's thread, read by the hub.
    mutable std::mutex Trava;
    std::optional<TVornLeitura> Ultima;
    quint64 Leituras = 0;
    quint64 Erros = 0;
    std::atomic<int> Esperando{0}; // the hub's count, read by the worker's thread

    QThread* Thread = nullptr; // child of the hub; none for a worker on the hub's thread or the I/O thread
    bool NaLinha = false;      // the worker lives on the I/O thread
    TVornTrabalhadorBalanca* Trabalhador =
        nullptr; // lives in Thread, deleted when it ends; on the I/O thread; or the hub's child
    std::deque<TPedidoLeitura> Fila;       // waiting their turn, in arrival order
    std::optional<TPedidoLeitura> EmCurso; // at the scale now
    Relogio::time_point InicioDaTroca;     // when EmCurso went to the scale
    QTimer* Prazo = nullptr;               // child: the next queued time-out
};

void RegistrarServico(const QString& linha) {
    // The line carries texts from outside (process names, replies, origins): none may
    // break it.
    const QByteArray bytes =
        (QStringLiteral("vornbal serve: ") + EscaparControles(linha) + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

namespace {
// A scale that sends by itself on a serial port: what its worker does never waits
// (opening a terminal, reading what arrived), so it lives on the I/O thread, its port
// one more descriptor of that thread's reactor.  A frame then costs that thread one
// wake-up, the record goes to the live clients and MQTT in the same turn, and frames
// of many scales arriving together share it; no other thread is woken on the way.
// A TCP scale's connect can wait for its time-out: it keeps a thread of its own, as do
// the scales that are asked, whose exchanges wait for the scale.
bool NoLacoComum(const TVornConfigBalanca& config) {
    return config.Modo == TVornModoLeitura::Monitor && DeduzirTipoPorta(config.Porta, QStringList()) != dtTCP;
}

bool Mudou(const std::optional<TVornLeitura>& antes, const TVornLeitura& agora) {
    return !antes || antes->Estado != agora.Estado || antes->Peso() != agora.Peso();
}
} // namespace

TVornCentral::TVornCentral(const QList<TVornConfigBalanca>& balancas, QThread* linha, QObject* parent)
    : QObject(parent), fLinha(linha) {
    for (const TVornConfigBalanca& config : balancas) {
        auto b = std::make_unique<TBalanca>();
        b->Estado.Config = config;
        b->Trabalhador = new TVornTrabalhadorBalanca(config);
        if (NoLacoComum(config) && linha) {
            b->NaLinha = true;
            b->Trabalhador->moveToThread(linha);
        } else if (NoLacoComum(config)) {
            b->Trabalhador->setParent(this);
        } else {
            b->Thread = new QThread(this);
            b->Thread->setObjectName(config.Id);
            b->Trabalhador->moveToThread(b->Thread);
            connect(b->Thread, &QThread::finished, b->Trabalhador, &QObject::deleteLater);
        }
        TBalanca* p = b.get();
        // In the worker's call: nothing on a reading's way waits for the hub's thread.
        connect(
            b->Trabalhador, &TVornTrabalhadorBalanca::LeituraFeita, b->Trabalhador,
            [this, p](const TVornLeitura& l) { Registrar(*p, l); }, Qt::DirectConnection);
        connect(
            b->Trabalhador, &TVornTrabalhadorBalanca::EstadoMudou, b->Trabalhador,
            [this, p](TVornEstadoBalanca estado, const QString& detalhe) {
                Q_EMIT EstadoMudou(p->Estado.Config.Id, estado, detalhe);
            },
            Qt::DirectConnection);
        connect(b->Trabalhador, &TVornTrabalhadorBalanca::EstadoMudou, this,
                [this, p](TVornEstadoBalanca estado, const QString& detalhe) {
                    AoMudarEstado(*p, estado, detalhe);
                });
        connect(b->Trabalhador, &TVornTrabalhadorBalanca::Lido, this,
                [this, p](quint64 pedido, const TVornLeitura& l) { AoConcluir(*p, pedido, l); });
        b->Prazo = new QTimer(this);
        b->Prazo->setSingleShot(true);
        connect(b->Prazo, &QTimer::timeout, this, [this, p] { Avancar(*p); });
        fIds << config.Id;
        fPorId.insert(config.Id, p);
        fBalancas.push_back(std::move(b));
    }
}

TVornCentral::~TVornCentral() {
    Encerrar();
}

void TVornCentral::Iniciar() {
    for (auto& b : fBalancas) {
        if (b->Thread) b->Thread->start();
        QMetaObject::invokeMethod(b->Trabalhador, &TVornTrabalhadorBalanca::Iniciar, Qt::QueuedConnection);
    }
}

void TVornCentral::Encerrar() {
    if (fEncerrado) return;
    fEncerrado = true;
    // Every worker stops at its next exchange at once, so that waiting for all of them
    // takes the longest exchange, not their sum.
    for (auto& b : fBalancas)
        b->Trabalhador->Interromper();
    for (auto& b : fBalancas) {
        b->Prazo->stop();
        std::deque<TPedidoLeitura> pendentes = std::move(b->Fila);
        b->Fila.clear();
        if (b->EmCurso) pendentes.push_front(*std::exchange(b->EmCurso, std::nullopt));
        Contar(*b);
        for (TPedidoLeitura& pedido : pendentes)
            if (pedido.AoLer) pedido.AoLer(TFim::Parada, Ultima(*b).value_or(TVornLeitura()));
    }
    fPedidos.clear();
    for (auto& b : fBalancas) {
        if (b->NaLinha) {
            TVornTrabalhadorBalanca* t = std::exchange(b->Trabalhador, nullptr);
            const auto encerrar = [t] {
                t->Encerrar();
                delete t;
            };
            if (fLinha->isRunning())
                QMetaObject::invokeMethod(t, encerrar, Qt::BlockingQueuedConnection);
            else
                encerrar();
            continue;
        }
        if (!b->Thread) {
            b->Trabalhador->Encerrar(); // on this thread; deleted with the hub
            continue;
        }
        if (!b->Thread->isRunning()) {
            // Never started (the service failed before Iniciar): no thread will ever
            // end and delete the worker, and it runs nowhere.
            delete std::exchange(b->Trabalhador, nullptr);
            continue;
        }
        QMetaObject::invokeMethod(b->Trabalhador, &TVornTrabalhadorBalanca::Encerrar,
                                  Qt::BlockingQueuedConnection);
        b->Thread->quit();
    }
    for (auto& b : fBalancas)
        if (b->Thread) b->Thread->wait();
}

std::optional<TVornCentral::TEstado> TVornCentral::Estado(const QString& id) const {
    const TBalanca* b = fPorId.value(id);
    if (!b) return std::nullopt;
    TEstado e = b->Estado;
    const std::lock_guard trava(b->Trava);
    e.Ultima = b->Ultima;
    e.Leituras = b->Leituras;
    e.Erros = b->Erros;
    return e;
}

std::optional<TVornLeitura> TVornCentral::Ultima(const TBalanca& b) {
    const std::lock_guard trava(b.Trava);
    return b.Ultima;
}

QList<TVornLeitura> TVornCentral::Leituras() const {
    QList<TVornLeitura> leituras;
    for (const auto& b : fBalancas)
        if (std::optional<TVornLeitura> l = Ultima(*b)) leituras << *l;
    return leituras;
}

std::optional<TVornCentral::TFim> TVornCentral::Recusa(const TBalanca* b) const {
    if (!b) return TFim::Desconhecida;
    // Tested before the shutdown flag, so a scale that is offline says so even while the service
    // stops.
    if (!b->Estado.Online()) return TFim::Offline;
    if (fEncerrado) return TFim::Parada;
    // One at the scale and seven in the queue make eight, so the next is refused.
    if (b->Estado.Esperando >= MaximoEsperando) return TFim::Ocupada;
    return std::nullopt;
}

std::optional<quint64> TVornCentral::PedirLeitura(const QString& id, int tempoMs, bool estavel,
                                                  TAoLer aoLer) {
    TBalanca* b = fPorId.value(id);
    if (const std::optional<TFim> recusa = Recusa(b)) {
        aoLer(*recusa, b ? Ultima(*b).value_or(TVornLeitura()) : TVornLeitura());
        return std::nullopt;
    }
    const quint64 numero = ++fProximoPedido;
    // Counted before its arrival is taken: a frame made after that finds it waiting.
    ++b->Esperando;
    const auto agora = Relogio::now();
    b->Fila.push_back({numero, agora, agora + std::chrono::milliseconds(tempoMs), estavel, std::move(aoLer)});
    fPedidos.insert(numero, b);
    Avancar(*b);
    return numero;
}

void TVornCentral::Cancelar(quint64 numero) {
    TBalanca* b = fPedidos.take(numero);
    if (!b) return;
    if (b->EmCurso && b->EmCurso->Numero == numero) {
        // The worker ends it at its next exchange; the next request goes once it has.
        b->EmCurso->AoLer = nullptr;
        b->Trabalhador->Cancelar(numero);
        return;
    }
    std::erase_if(b->Fila, [numero](const TPedidoLeitura& p) { return p.Numero == numero; });
    // Brings the count and the timer in line with the shorter queue.
    Avancar(*b);
}

int TVornCentral::SegundosAteVaga(const QString& id) const {
    const TBalanca* b = fPorId.value(id);
    if (!b) return 1;
    std::chrono::milliseconds troca = b->Estado.TempoDaTroca;
    if (troca.count() == 0 && b->EmCurso)
        troca = std::chrono::ceil<std::chrono::milliseconds>(Relogio::now() - b->InicioDaTroca);
    const qint64 ms = (b->Estado.Esperando + 1) * troca.count();
    return int(std::max<qint64>(1, (ms + 999) / 1000));
}

void TVornCentral::AoConcluir(TBalanca& b, quint64 numero, const TVornLeitura& leitura) {
    if (!b.EmCurso || b.EmCurso->Numero != numero) return; // answered at shutdown already
    TAoLer aoLer = std::move(b.EmCurso->AoLer);
    b.EmCurso.reset();
    b.Estado.TempoDaTroca = std::chrono::ceil<std::chrono::milliseconds>(Relogio::now() - b.InicioDaTroca);
    fPedidos.remove(numero);
    Avancar(b);
    // A scale lost during the exchange answers with its offline record.
    if (aoLer) aoLer(leitura.Estado == TVornEstadoLeitura::Offline ? TFim::Offline : TFim::Lida, leitura);
}

void TVornCentral::Avancar(TBalanca& b) {
    const auto agora = Relogio::now();
    std::vector<TPedidoLeitura> vencidos;
    for (auto it = b.Fila.begin(); it != b.Fila.end();) {
        if (it->Prazo > agora) {
            ++it;
            continue;
        }
        fPedidos.remove(it->Numero);
        vencidos.push_back(std::move(*it));
        it = b.Fila.erase(it);
    }
    // A scale that sends by itself is never asked: its next frames answer the queue.
    if (!b.EmCurso && !b.Fila.empty() && !fEncerrado && !SoEscuta(b)) {
        b.EmCurso = std::move(b.Fila.front());
        b.Fila.pop_front();
        b.InicioDaTroca = agora;
        TVornTrabalhadorBalanca* t = b.Trabalhador;
        const quint64 numero = b.EmCurso->Numero;
        const bool estavel = b.EmCurso->Estavel;
        const int resta = int(std::chrono::ceil<std::chrono::milliseconds>(b.EmCurso->Prazo - agora).count());
        QMetaObject::invokeMethod(
            t, [t, numero, resta, estavel] { t->Ler(numero, resta, estavel); }, Qt::QueuedConnection);
    }
    b.Prazo->stop();
    if (!b.Fila.empty()) {
        const auto primeiro =
            std::min_element(b.Fila.begin(), b.Fila.end(), [](const auto& x, const auto& y) {
                return x.Prazo < y.Prazo;
            })->Prazo;
        b.Prazo->start(int(std::chrono::ceil<std::chrono::milliseconds>(primeiro - agora).count()));
    }
    Contar(b);
    for (TPedidoLeitura& pedido : vencidos)
        if (pedido.AoLer) pedido.AoLer(TFim::Prazo, Ultima(b).value_or(TVornLeitura()));
}

void TVornCentral::Contar(TBalanca& b) {
    b.Estado.Esperando = int(b.Fila.size()) + (b.EmCurso ? 1 : 0);
    b.Esperando.store(b.Estado.Esperando);
}

void TVornCentral::Registrar(TBalanca& b, const TVornLeitura& leitura) {
    bool mudou = false;
    {
        const std::lock_guard trava(b.Trava);
        mudou = Mudou(b.Ultima, leitura);
        b.Ultima = leitura;
        if (leitura.Estado != TVornEstadoLeitura::Offline) ++b.Leituras;
        if (leitura.Estado == TVornEstadoLeitura::Erro) ++b.Erros;
    }
    if (mudou) Q_EMIT LeituraMudou(leitura);
    // Requests wait for the scale's next frames: the hub hears of them, and only then.
    // The count is set before a request's arrival counts, so no frame made after it is missed.
    if (SoEscuta(b) && b.Esperando.load() > 0)
        QMetaObject::invokeMethod(
            this, [this, &b, leitura, feita = Relogio::now()] { Responder(b, leitura, feita); });
}

bool TVornCentral::SoEscuta(const TBalanca& b) {
    return b.Estado.Config.Modo == TVornModoLeitura::Monitor;
}

void TVornCentral::Responder(TBalanca& b, const TVornLeitura& leitura, Relogio::time_point feita) {
    // Every request waiting then shares the frame (one with `estavel` only a stable
    // one); the scale lost answers them all.
    const bool offline = leitura.Estado == TVornEstadoLeitura::Offline;
    std::vector<TPedidoLeitura> respondidos;
    for (auto it = b.Fila.begin(); it != b.Fila.end();) {
        if (it->Chegada > feita ||
            (!offline && it->Estavel && leitura.Estado != TVornEstadoLeitura::Estavel)) {
            ++it;
            continue;
        }
        fPedidos.remove(it->Numero);
        respondidos.push_back(std::move(*it));
        it = b.Fila.erase(it);
    }
    if (respondidos.empty()) return;
    Avancar(b);
    for (TPedidoLeitura& pedido : respondidos)
        if (pedido.AoLer) pedido.AoLer(offline ? TFim::Offline : TFim::Lida, leitura);
}

void TVornCentral::AoMudarEstado(TBalanca& b, TVornEstadoBalanca estado, const QString& detalhe) {
    TEstado& e = b.Estado;
    // Back from offline, whatever kept it there (a port unplugged, its rights changed,
    // not there at start): a recovery, said as one and counted.
    const bool recuperada = estado == TVornEstadoBalanca::Online && e.Estado == TVornEstadoBalanca::Offline;
    const QString antes = e.Detalhe;
    e.Estado = estado;
    e.Detalhe = detalhe;
    const bool online = e.Online();
    if (recuperada) {
        ++e.Reconexoes;
        RegistrarServico(
            QStringLiteral("%1 online again: %2 (it was offline: %3)").arg(e.Config.Id, detalhe, antes));
    } else {
        RegistrarServico(
            QStringLiteral("%1 %2: %3")
                .arg(e.Config.Id, online ? QStringLiteral("online") : QStringLiteral("offline"), detalhe));
    }
}
