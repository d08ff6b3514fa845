// Qt's event loop served by Asio, on a thread of its own, as Qt's own objects use it:
// timers, queued calls from other threads, deferred deletes, socket notifiers on pipes,
// the ends of loops.
#include "Eventos.h"
#include "VornDespachanteAsio.h"

#include <boost/asio/io_context.hpp>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int LimiteMs = 5000;

struct TCano {
    TCano() { EXPECT_EQ(::pipe2(fd, O_NONBLOCK | O_CLOEXEC), 0); }
    ~TCano() {
        ::close(fd[0]);
        ::close(fd[1]);
    }
    void Escrever(int n = 1) const {
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(::write(fd[1], "x", 1), 1);
    }
    int Ler() const {
        char b[256];
        const ssize_t n = ::read(fd[0], b, sizeof b);
        return n > 0 ? int(n) : 0;
    }
    int fd[2] = {-1, -1};
};

class DespachanteAsio : public ::testing::Test {
protected:
    DespachanteAsio() {
        linha.setEventDispatcher(new TVornDespachanteAsio(io));
        linha.start();
        contexto.moveToThread(&linha);
    }
    ~DespachanteAsio() override {
        NaLinha([this] { objetos.clear(); });
        linha.quit();
        EXPECT_TRUE(linha.wait(LimiteMs));
    }

    // Runs `f` on the dispatcher's thread and waits for it.
    void NaLinha(const std::function<void()>& f) {
        QMetaObject::invokeMethod(&contexto, f, Qt::BlockingQueuedConnection);
    }
    template <typename T> T* Criar(std::function<T*()> f) {
        T* t = nullptr;
        NaLinha([&] {
            t = f();
            objetos.emplace_back(t);
        });
        return t;
    }

    boost::asio::io_context io{1};
    QThread linha;
    QObject contexto;
    std::vector<std::unique_ptr<QObject>> objetos; // made and deleted on the thread
};

TEST_F(DespachanteAsio, TimersFireOnTimeRepeatAndReportWhatIsLeft) {
    struct TCaso {
        int Intervalo;
        bool Unico;
        int Disparos; // at least, within the limit
    };
    for (const TCaso caso :
         {TCaso{0, true, 1}, TCaso{30, true, 1}, TCaso{0, false, 50}, TCaso{15, false, 5}}) {
        SCOPED_TRACE(testing::Message() << caso.Intervalo << (caso.Unico ? " single" : " repeating"));
        std::atomic<int> disparos{0};
        std::atomic<qint64> primeiroMs{-1};
        const auto inicio = std::chrono::steady_clock::now();
        QTimer* t = Criar<QTimer>([&] {
            auto* timer = new QTimer;
            timer->setTimerType(Qt::PreciseTimer);
            timer->setSingleShot(caso.Unico);
            QObject::connect(timer, &QTimer::timeout, [&] {
                if (disparos++ == 0)
                    primeiroMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - inicio)
                                     .count();
            });
            timer->start(caso.Intervalo);
            return timer;
        });
        ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return disparos >= caso.Disparos; }));
        EXPECT_GE(primeiroMs, caso.Intervalo);
        if (caso.Unico) {
            QThread::msleep(100);
            EXPECT_EQ(disparos, 1);
        }
        NaLinha([&] {
            EXPECT_EQ(t->isActive(), !caso.Unico);
            t->stop();
        });
    }
}

TEST_F(DespachanteAsio, RemainingTimeAndRegisteredTimersFollowTheTimer) {
    NaLinha([] {
        QObject dono;
        auto* d = QAbstractEventDispatcher::instance();
        const int id = d->registerTimer(500, Qt::CoarseTimer, &dono);
        const int outro = d->registerTimer(900, Qt::PreciseTimer, &dono);
        const int resta = d->remainingTime(id);
        EXPECT_GT(resta, 400);
        EXPECT_LE(resta, 500);
        const auto lista = d->registeredTimers(&dono);
        ASSERT_EQ(lista.size(), 2);
        EXPECT_TRUE(d->unregisterTimer(id));
        EXPECT_EQ(d->remainingTime(id), -1);
        EXPECT_EQ(d->registeredTimers(&dono).size(), 1);
        EXPECT_TRUE(d->unregisterTimers(&dono));
        EXPECT_EQ(d->remainingTime(outro), -1);
        EXPECT_FALSE(d->unregisterTimers(&dono));
    });
}

TEST_F(DespachanteAsio, ATimerStoppedOrRestartedFromItsOwnEventStops) {
    std::atomic<int> parado{0}, refeito{0};
    Criar<QTimer>([&] {
        auto* t = new QTimer;
        QObject::connect(t, &QTimer::timeout, [&, t] {
            ++parado;
            t->stop();
        });
        t->start(5);
        return t;
    });
    Criar<QTimer>([&] {
        auto* t = new QTimer;
        QObject::connect(t, &QTimer::timeout, [&, t] {
            if (++refeito < 3)
                t->start(5); // a new number, maybe the old one again
            else
                t->stop();
        });
        t->start(5);
        return t;
    });
    ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return parado >= 1 && refeito >= 3; }));
    QThread::msleep(100);
    EXPECT_EQ(parado, 1);
    EXPECT_EQ(refeito, 3);
}

TEST_F(DespachanteAsio, QueuedCallsFromOtherThreadsRunThereInOrderAndDeleteLaterDeletes) {
    std::vector<int> vistos;
    std::atomic<bool> noFio{true};
    std::vector<std::thread> fios;
    for (int i = 0; i < 200; ++i)
        QMetaObject::invokeMethod(&contexto, [&, i] {
            vistos.push_back(i);
            noFio = noFio && QThread::currentThread() != QCoreApplication::instance()->thread();
        });
    std::atomic<int> deFora{0};
    for (int f = 0; f < 4; ++f)
        fios.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                QMetaObject::invokeMethod(&contexto, [&] { ++deFora; });
        });
    for (auto& f : fios)
        f.join();
    ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return deFora == 400; }));
    NaLinha([] {});
    ASSERT_EQ(vistos.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(vistos[size_t(i)], i);
    EXPECT_TRUE(noFio);

    QPointer<QObject> apagado;
    NaLinha([&] {
        apagado = new QObject;
        apagado->deleteLater();
    });
    EXPECT_TRUE(RodarEventos(LimiteMs, [&] { return apagado.isNull(); }));
}

TEST_F(DespachanteAsio, ANotifierLeftReadyFiresAgainUntilDrainedOrDisabled) {
    TCano cano;
    std::atomic<int> vezes{0};
    std::atomic<bool> drenar{false};
    QSocketNotifier* n = Criar<QSocketNotifier>([&] {
        auto* s = new QSocketNotifier(cano.fd[0], QSocketNotifier::Read);
        QObject::connect(s, &QSocketNotifier::activated, [&] {
            ++vezes;
            if (drenar) cano.Ler();
        });
        return s;
    });
    cano.Escrever();
    // Not read: level-triggered, it fires on every turn.
    ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return vezes >= 20; }));
    NaLinha([&] { n->setEnabled(false); });
    int antes = vezes;
    QThread::msleep(50);
    EXPECT_EQ(vezes, antes);
    // Enabled while still ready: at once.
    drenar = true;
    NaLinha([&] { n->setEnabled(true); });
    ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return vezes > antes; }));
    QThread::msleep(50);
    antes = vezes;
    QThread::msleep(50);
    EXPECT_EQ(vezes, antes); // drained: quiet
    cano.Escrever();
    EXPECT_TRUE(RodarEventos(LimiteMs, [&] { return vezes == antes + 1; }));
}

TEST_F(DespachanteAsio, ReadAndWriteNotifiersOfOneDescriptorComeAndGoApart) {
    int par[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, par), 0);
    std::atomic<int> leituras{0}, escritas{0};
    QSocketNotifier* escrita = nullptr;
    Criar<QSocketNotifier>([&] {
        auto* s = new QSocketNotifier(par[0], QSocketNotifier::Read);
        QObject::connect(s, &QSocketNotifier::activated, [&] {
            char b[64];
            while (::read(par[0], b, sizeof b) > 0)
                ++leituras;
        });
        return s;
    });
    escrita = Criar<QSocketNotifier>([&] {
        auto* s = new QSocketNotifier(par[0], QSocketNotifier::Write);
        // Always writable: it fires until it is disabled, in its own call.
        QObject::connect(s, &QSocketNotifier::activated, [&, s] {
            if (++escritas == 3) s->setEnabled(false);
        });
        return s;
    });
    ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return escritas >= 3; }));
    // The read notifier's wait was cancelled with the write's and taken up again.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(::write(par[1], "x", 1), 1);
        ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return leituras == i; })) << i;
    }
    EXPECT_EQ(escritas, 3);
    NaLinha([&] { escrita->setEnabled(true); });
    EXPECT_TRUE(RodarEventos(LimiteMs, [&] { return escritas > 3; }));
    NaLinha([&] { objetos.clear(); });
    ::close(par[0]);
    ::close(par[1]);
}

TEST_F(DespachanteAsio, EveryOneOfManyReadyDescriptorsIsServedAndEachWatchEndsInItsOwnCall) {
    // More than the reactor reports in one wait.
    constexpr int Canos = 200;
    std::vector<std::unique_ptr<TCano>> canos;
    std::atomic<int> servidos{0}, depois{0};
    for (int i = 0; i < Canos; ++i) {
        canos.push_back(std::make_unique<TCano>());
        const int fd = canos.back()->fd[0];
        NaLinha([&, fd] {
            // Deletes itself in its call: never called again.
            auto* s = new QSocketNotifier(fd, QSocketNotifier::Read);
            auto visto = std::make_shared<bool>(false);
            QObject::connect(s, &QSocketNotifier::activated, [&, s, visto] {
                if (*visto) ++depois;
                *visto = true;
                ++servidos;
                delete s;
            });
        });
    }
    for (auto& c : canos)
        c->Escrever();
    ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return servidos == Canos; }));
    QThread::msleep(50);
    EXPECT_EQ(servidos, Canos);
    EXPECT_EQ(depois, 0);
}

TEST_F(DespachanteAsio, ANestedLoopExitsAndTheThreadQuits) {
    std::atomic<bool> saiu{false};
    NaLinha([&] {
        QEventLoop laco;
        QTimer::singleShot(20, &laco, &QEventLoop::quit);
        laco.exec();
        saiu = true;
    });
    EXPECT_TRUE(saiu);
    QThread outra;
    boost::asio::io_context io2{1};
    outra.setEventDispatcher(new TVornDespachanteAsio(io2));
    outra.start();
    QThread::msleep(20);
    outra.quit();
    EXPECT_TRUE(outra.wait(LimiteMs));
}

} // namespace
