#pragma once
// TVornRecuo: the pause before trying again something that keeps failing (a scale's
// port, the MQTT broker): 0.5 s, then twice the last pause, never more than 10 s, and
// 0.5 s again once it has worked.  A device that comes back is found within 10 s, and
// one that stays away costs one attempt per 10 s.
#include <algorithm>

class TVornRecuo {
public:
    static constexpr int PrimeiraMs = 500;
    static constexpr int MaiorMs = 10000;

    // The pause before the next attempt, after a failure; each call doubles the next.
    int Proxima() {
        const int pausa = fProximaMs;
        fProximaMs = std::min(fProximaMs * 2, MaiorMs);
        return pausa;
    }
    // It worked: the next failure starts again from the first pause.
    void Reiniciar() { fProximaMs = PrimeiraMs; }

private:
    int fProximaMs = PrimeiraMs;
};
