#include "VornDespachanteAsio.h"

// Boost 1.74's asio uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#ifdef Q_OS_WIN
#include <boost/asio/ip/tcp.hpp>
#else
#include <boost/asio/posix/stream_descriptor.hpp>
#endif

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimerEvent>

#include <chrono>

namespace asio = boost::asio;
using boost::system::error_code;
using Relogio = std::chrono::steady_clock;

namespace {
#ifdef Q_OS_WIN
// Qt's socket notifiers on Windows watch sockets; Asio waits for one it was handed and
// gives it back untouched.
class TDescritor {
public:
    TDescritor(asio::io_context& io, qintptr s, error_code& ec) : fSocket(io) {
        fSocket.assign(asio::ip::tcp::v4(), asio::ip::tcp::socket::native_handle_type(s), ec);
    }
    ~TDescritor() {
        error_code ec;
        fSocket.release(ec);
    }
    template <typename F> void Esperar(int tipo, F f) { fSocket.async_wait(Espera(tipo), std::move(f)); }
    void Cancelar() {
        error_code ec;
        fSocket.cancel(ec);
    }

private:
    static asio::socket_base::wait_type Espera(int tipo) {
        return tipo == QSocketNotifier::Read    ? asio::socket_base::wait_read
               : tipo == QSocketNotifier::Write ? asio::socket_base::wait_write
                                                : asio::socket_base::wait_error;
    }
    asio::ip::tcp::socket fSocket;
};
#else
class TDescritor {
public:
    TDescritor(asio::io_context& io, qintptr d, error_code& ec) : fDescritor(io) {
        fDescritor.assign(int(d), ec);
    }
    // The descriptor is the notifier's owner's: it leaves the reactor open.
    ~TDescritor() {
        if (fDescritor.is_open()) fDescritor.release();
    }
    template <typename F> void Esperar(int tipo, F f) { fDescritor.async_wait(Espera(tipo), std::move(f)); }
    void Cancelar() {
        error_code ec;
        fDescritor.cancel(ec);
    }

private:
    static asio::posix::descriptor_base::wait_type Espera(int tipo) {
        return tipo == QSocketNotifier::Read    ? asio::posix::descriptor_base::wait_read
               : tipo == QSocketNotifier::Write ? asio::posix::descriptor_base::wait_write
                                                : asio::posix::descriptor_base::wait_error;
    }
    asio::posix::stream_descriptor fDescritor;
};
#endif
} // namespace

struct TVornDespachanteAsio::TGuarda {
    explicit TGuarda(asio::io_context& io) : Trabalho(asio::make_work_guard(io)) {}
    asio::executor_work_guard<asio::io_context::executor_type> Trabalho;
};

struct TVornDespachanteAsio::TTimer {
    TTimer(asio::io_context& io, int id, qint64 intervalo, Qt::TimerType tipo, QObject* objeto, quint64 serie)
        : Id(id), Intervalo(intervalo), Tipo(tipo), Objeto(objeto), Serie(serie), Espera(io) {}
    int Id;
    qint64 Intervalo;
    Qt::TimerType Tipo;
    QObject* Objeto;
    quint64 Serie;
    Relogio::time_point Prazo;
    asio::steady_timer Espera;
    bool Disparando = false; // its event is being handled: a nested loop does not repeat it
};

// The notifiers of one descriptor (one per type at most: Asio takes a descriptor once).
struct TVornDespachanteAsio::TVigia {
    TVigia(asio::io_context& io, qintptr descritor, quint64 serie, error_code& ec)
        : Numero(descritor), Serie(serie), Descritor(io, descritor, ec) {}
    qintptr Numero;
    quint64 Serie;
    TDescritor Descritor;
    QSocketNotifier* Notificador[3] = {};
    bool Esperando[3] = {};

    bool Vazia() const { return !Notificador[0] && !Notificador[1] && !Notificador[2]; }
};

TVornDespachanteAsio::TVornDespachanteAsio(asio::io_context& io, QObject* pai)
    : QAbstractEventDispatcher(pai), fIo(io), fGuarda(std::make_unique<TGuarda>(io)),
      fEu(std::make_shared<TVornDespachanteAsio*>(this)) {}

TVornDespachanteAsio::~TVornDespachanteAsio() {
    fEu.reset();
    fVigias.clear();
    fTimers.clear();
}

bool TVornDespachanteAsio::processEvents(QEventLoop::ProcessEventsFlags flags) {
    fInterrompido.store(false);
    Q_EMIT awake();
    QCoreApplication::sendPostedEvents();
    std::size_t feitos = 0;
    try {
        // One handler a turn: polling for more would ask the reactor once again with
        // nothing to report.  The loop calls again at once.
        if (!flags.testFlag(QEventLoop::WaitForMoreEvents)) {
            feitos = fIo.poll();
        } else if (!fInterrompido.load()) {
            Q_EMIT aboutToBlock();
            feitos = fIo.run_one();
        }
    } catch (const std::exception&) {
        // One connection's failure (out of memory) ends that connection only.
    }
    return feitos > 0;
}

void TVornDespachanteAsio::wakeUp() {
    if (fPostado.exchange(true)) return;
    asio::post(fIo, [eu = std::weak_ptr<TVornDespachanteAsio*>(fEu)] {
        const auto p = eu.lock();
        if (!p) return;
        (*p)->fPostado.store(false);
        QCoreApplication::sendPostedEvents();
    });
}

void TVornDespachanteAsio::interrupt() {
    fInterrompido.store(true);
    asio::post(fIo, [] {});
}

void TVornDespachanteAsio::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                                         QObject* object) {
    auto t = std::make_unique<TTimer>(fIo, timerId, interval, timerType, object, ++fSerie);
    t->Prazo = Relogio::now() + std::chrono::milliseconds(interval);
    ArmarTimer(*t);
    fTimers[timerId] = std::move(t);
}

void TVornDespachanteAsio::ArmarTimer(TTimer& t) {
    auto venceu = [eu = std::weak_ptr<TVornDespachanteAsio*>(fEu), id = t.Id, serie = t.Serie] {
        if (const auto p = eu.lock()) (*p)->TimerVenceu(id, serie);
    };
    if (t.Intervalo == 0) return asio::post(fIo, std::move(venceu));
    t.Espera.expires_at(t.Prazo);
    t.Espera.async_wait([venceu = std::move(venceu)](error_code ec) {
        if (!ec) venceu();
    });
}

void TVornDespachanteAsio::TimerVenceu(int id, quint64 serie) {
    const auto achar = [&]() -> TTimer* {
        const auto it = fTimers.find(id);
        return it != fTimers.end() && it->second->Serie == serie ? it->second.get() : nullptr;
    };
    TTimer* t = achar();
    if (!t) return;
    // The next time it is due: one interval after this one was, or after now when the
    // loop has fallen behind by more than an interval.
    const auto agora = Relogio::now();
    t->Prazo += std::chrono::milliseconds(t->Intervalo);
    if (t->Prazo < agora) t->Prazo = agora + std::chrono::milliseconds(t->Intervalo);
    ArmarTimer(*t);
    if (t->Disparando) return;
    t->Disparando = true;
    QTimerEvent evento(id);
    QCoreApplication::sendEvent(t->Objeto, &evento);
    // The event may have stopped the timer, or started another under its number.
    if ((t = achar())) t->Disparando = false;
}

bool TVornDespachanteAsio::unregisterTimer(int timerId) {
    return fTimers.erase(timerId) > 0;
}

bool TVornDespachanteAsio::unregisterTimers(QObject* object) {
    return std::erase_if(fTimers, [object](const auto& t) { return t.second->Objeto == object; }) > 0;
}

QList<QAbstractEventDispatcher::TimerInfo> TVornDespachanteAsio::registeredTimers(QObject* object) const {
    QList<TimerInfo> timers;
    for (const auto& [id, t] : fTimers)
        if (t->Objeto == object) timers.append(TimerInfo(id, int(t->Intervalo), t->Tipo));
    return timers;
}

int TVornDespachanteAsio::remainingTime(int timerId) {
    const auto it = fTimers.find(timerId);
    if (it == fTimers.end()) return -1;
    const auto resta = std::chrono::ceil<std::chrono::milliseconds>(it->second->Prazo - Relogio::now());
    return int(std::max<qint64>(0, resta.count()));
}

void TVornDespachanteAsio::registerSocketNotifier(QSocketNotifier* notifier) {
    const qintptr descritor = notifier->socket();
    std::unique_ptr<TVigia>& v = fVigias[descritor];
    if (!v) {
        error_code ec;
        v = std::make_unique<TVigia>(fIo, descritor, ++fSerie, ec);
        if (ec) {
            qWarning("TVornDespachanteAsio: descriptor %lld cannot be watched: %s", qlonglong(descritor),
                     ec.message().c_str());
            fVigias.erase(descritor);
            return;
        }
    }
    const int tipo = int(notifier->type());
    v->Notificador[tipo] = notifier;
    ArmarVigia(*v, tipo);
}

void TVornDespachanteAsio::unregisterSocketNotifier(QSocketNotifier* notifier) {
    const auto it = fVigias.find(notifier->socket());
    if (it == fVigias.end()) return;
    TVigia& v = *it->second;
    const int tipo = int(notifier->type());
    if (v.Notificador[tipo] != notifier) return;
    v.Notificador[tipo] = nullptr;
    if (v.Vazia()) {
        fVigias.erase(it);
        return;
    }
    // Asio cancels every wait of a descriptor at once: the others are armed again as
    // their cancellations come back.
    if (v.Esperando[tipo]) v.Descritor.Cancelar();
}

void TVornDespachanteAsio::ArmarVigia(TVigia& v, int tipo) {
    if (v.Esperando[tipo] || !v.Notificador[tipo]) return;
    v.Esperando[tipo] = true;
    // A wait re-arms the descriptor in the reactor, which reports it at once while it
    // is still ready: the level-triggered behaviour of Qt's notifiers.
    v.Descritor.Esperar(tipo, [eu = std::weak_ptr<TVornDespachanteAsio*>(fEu), numero = v.Numero,
                               serie = v.Serie, tipo](error_code ec) {
        if (const auto p = eu.lock())
            (*p)->VigiaPronta(numero, serie, tipo, ec == asio::error::operation_aborted);
    });
}

void TVornDespachanteAsio::VigiaPronta(qintptr descritor, quint64 serie, int tipo, bool cancelada) {
    const auto achar = [&]() -> TVigia* {
        const auto it = fVigias.find(descritor);
        return it != fVigias.end() && it->second->Serie == serie ? it->second.get() : nullptr;
    };
    TVigia* v = achar();
    if (!v) return;
    v->Esperando[tipo] = false;
    QSocketNotifier* const n = v->Notificador[tipo];
    if (!n) return;
    if (!cancelada) {
        QEvent evento(QEvent::SockAct);
        QCoreApplication::sendEvent(n, &evento);
        // The notifier may have ended its watch, or been disabled and enabled again.
        if (!(v = achar())) return;
    }
    ArmarVigia(*v, tipo);
}
