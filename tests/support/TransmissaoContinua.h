#pragma once
// A scale that sends by itself, unasked: one frame after another with a pause
// between them, from a thread of its own, until all are sent or the object goes.
#include "BalancaPty.h"

#include <QByteArray>
#include <QList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class TTransmissaoContinua {
public:
    TTransmissaoContinua(TBalancaPty& balanca, QList<QByteArray> quadros, int intervaloMs)
        : fThread([&balanca, quadros, intervaloMs](std::stop_token parar) {
              std::mutex m;
              std::condition_variable_any cv;
              for (const QByteArray& quadro : quadros) {
                  std::unique_lock<std::mutex> trava(m);
                  cv.wait_for(trava, parar, std::chrono::milliseconds(intervaloMs), [] { return false; });
                  if (parar.stop_requested()) return;
                  balanca.Enviar(quadro);
              }
          }) {}

private:
    std::jthread fThread; // asks to stop and joins when the object goes
};
