#pragma once
// TVornDespachanteAsio: Qt's event loop served by an Asio io_context, so that one thread
// waits in one place for both: the sockets of the HTTP engine (Asio's own) and the Qt
// objects that live there (the streaming scales' workers and their ports' watches, the
// live clients, their timers and queued calls).  Set on a thread before it starts
// (QThread::setEventDispatcher); the io_context is then run by that thread alone, and
// only while the dispatcher is there.
//
// What Qt expects of its loop, as Asio gives it:
//  - a socket notifier waits for its descriptor in Asio's reactor and is level-triggered
//    as Qt's are: while the descriptor stays ready it is activated again on every turn
//    until it is drained, disabled or gone (Asio's wait re-arms its descriptor in the
//    reactor, which reports a descriptor still ready at once);
//  - a timer is an Asio steady timer, each repetition due one interval after the last
//    was due (never before, never drifting); a zero-time one runs once the loop has
//    served what is ready;
//  - an event posted from any thread is a post to the io_context, one for all the
//    events posted until the thread takes them;
//  - interrupt() ends the wait, so that QEventLoop::exit and QThread::quit work.
// On Windows Qt's event notifiers post events (Qt 6 waits for their handles in a pool of
// its own), so the same dispatcher serves there too.
#include <QAbstractEventDispatcher>

#include <atomic>
#include <memory>
#include <unordered_map>

namespace boost::asio {
class io_context;
}

class TVornDespachanteAsio : public QAbstractEventDispatcher {
    Q_OBJECT
public:
    explicit TVornDespachanteAsio(boost::asio::io_context& io, QObject* pai = nullptr);
    ~TVornDespachanteAsio() override;

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;
    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;
    void wakeUp() override;
    void interrupt() override;

private:
    struct TTimer;
    struct TVigia;
    void ArmarTimer(TTimer& t);
    void TimerVenceu(int id, quint64 serie);
    void ArmarVigia(TVigia& v, int tipo);
    void VigiaPronta(qintptr descritor, quint64 serie, int tipo, bool cancelada);

    boost::asio::io_context& fIo;
    struct TGuarda;
    std::unique_ptr<TGuarda> fGuarda; // keeps run_one waiting while nothing is pending
    std::unordered_map<int, std::unique_ptr<TTimer>> fTimers;
    std::unordered_map<qintptr, std::unique_ptr<TVigia>> fVigias;
    quint64 fSerie = 0;
    std::atomic<bool> fPostado{false};
    std::atomic<bool> fInterrompido{false};
    // Posted calls hold it weakly: one that runs after the dispatcher has gone does nothing.
    std::shared_ptr<TVornDespachanteAsio*> fEu;
};
