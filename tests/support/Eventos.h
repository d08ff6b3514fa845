#pragma once
// A real event loop, run for a while or until something happened.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop for `ms`, or until `pronto` holds (checked every few ms).
inline bool RodarEventos(int ms, const std::function<bool()>& pronto = {}) {
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < ms) {
        if (pronto && pronto()) return true;
        QEventLoop laco;
        QTimer::singleShot(5, &laco, &QEventLoop::quit);
        laco.exec();
    }
    return pronto && pronto();
}
