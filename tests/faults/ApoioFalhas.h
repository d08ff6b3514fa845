#pragma once
// Aids of the fault tests: a line at the wrong baud rate (a pseudo-terminal whose
// far end streams random bytes, dropping what the line cannot take) or a scale that
// drips bytes slowly, and a stopwatch.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

class TRuidoPty {
public:
    // `semTerminador`: the byte never sent (-1: every byte value may come).  By default
    // about 115200 baud: 64 bytes every 5 ms; `bytesPorVez` and `intervaloMs` slow it
    // down (1 and 50 drip one byte every 50 ms).
    explicit TRuidoPty(int semTerminador = -1, int bytesPorVez = 64, int intervaloMs = 5);
    ~TRuidoPty();
    TRuidoPty(const TRuidoPty&) = delete;
    TRuidoPty& operator=(const TRuidoPty&) = delete;

    QString Caminho() const { return fCaminho; }

private:
    int fMestre = -1;
    int fEscravo = -1; // kept open, so a port closed between tests is no hang-up
    QString fCaminho;
    std::atomic<bool> fParar{false};
    std::thread fThread;
};

// Milliseconds since construction.
class TCronometro {
public:
    long long Ms() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                     fInicio)
            .count();
    }

private:
    std::chrono::steady_clock::time_point fInicio = std::chrono::steady_clock::now();
};
