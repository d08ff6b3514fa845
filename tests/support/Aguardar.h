#pragma once
// Waiting in a test without holding up the event loop: timers, notifiers and queued
// signals of the code under test keep running meanwhile.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop until `pronto` holds or `ms` pass; whether it holds.
inline bool Aguardar(const std::function<bool()>& pronto, int ms) {
    QElapsedTimer relogio;
    relogio.start();
    while (!pronto()) {
        if (relogio.elapsed() > ms) return false;
        QEventLoop laco;
        QTimer::singleShot(5, &laco, &QEventLoop::quit);
        laco.exec();
    }
    return true;
}
