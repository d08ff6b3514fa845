#pragma once
// A real event loop, run for a while or until something happened.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop for `ms`, or until `pronto` holds (checked every 20 ms).  The
// loop is left by a coarse timer: on Windows one under 20 ms is a multimedia timer,
// and under Wine on a loaded machine such a timer was seen never to fire, leaving the
// test in the loop for ever; a coarse one of 20 ms is the window's own timer message.
inline bool RodarEventos(int ms, const std::function<bool()>& pronto = {}) {
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < ms) {
        if (pronto && pronto()) return true;
        QEventLoop laco;
        QTimer::singleShot(20, Qt::CoarseTimer, &laco, &QEventLoop::quit);
        laco.exec();
    }
    return pronto && pronto();
}
