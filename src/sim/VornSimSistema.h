#pragma once
// The simulator's system calls, in VornSimSistemaLinux.cpp (pseudo-terminals and
// POSIX sockets) and VornSimSistemaWindows.cpp (Winsock; no pseudo-terminals), the
// build taking one.  The serving loops in VornSimBalanca.cpp are the same on both (a
// serial port is the device layer's, on every system).
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// A descriptor (Linux) or a socket (Windows); SemDescritor for none.
using TDescritorSim = intptr_t;
constexpr TDescritorSim SemDescritor = -1;

// What a read or a write did: bytes moved (> 0), the other side closed (Fechou),
// nothing now (Depois: it would wait, or was interrupted), or failed (Falhou).
constexpr qsizetype Fechou = 0, Depois = -1, Falhou = -2;

// The other side of a pseudo-terminal in raw mode; its slave is kept open in
// `escravo` and its path in `nome`.  Raises std::runtime_error where none can be made.
TDescritorSim AbrirPtySim(TDescritorSim& escravo, QString& nome);
// A non-blocking socket listening on host:porta; the port bound goes to `ligada`.
// Raises std::runtime_error "cannot listen on <nome>: <reason>".
TDescritorSim EscutarTcpSim(const QString& host, int porta, const QString& nome, int& ligada);
// The next connection waiting, non-blocking, or SemDescritor; `semRecursos` says the
// system ran out of descriptors or memory (try again later, not at once).
TDescritorSim AceitarSim(TDescritorSim escuta, bool& semRecursos);

qsizetype LerSim(TDescritorSim d, bool pty, char* buffer, qsizetype tamanho);
qsizetype EscreverSim(TDescritorSim d, bool pty, const char* dados, qsizetype tamanho);
void FecharSim(TDescritorSim d);

// A reader killed while it held exclusive mode leaves the flag on the line (the master
// keeps the pseudo-terminal alive), which would lock every later reader out: cleared
// at each turn, so the next reader takes exclusive access again when it opens.
void LiberarExclusivo(TDescritorSim escravo);

// Wakes a waiting loop from another thread or a signal handler (async-signal-safe).
class TAcordadorSim {
public:
    TAcordadorSim();
    ~TAcordadorSim();
    TAcordadorSim(const TAcordadorSim&) = delete;
    TAcordadorSim& operator=(const TAcordadorSim&) = delete;
    void Acordar();
    // What the loop waits on; Esvaziar() after it woke.
    TDescritorSim Descritor() const { return fLer; }
    void Esvaziar();

private:
    TDescritorSim fLer = SemDescritor, fEscrever = SemDescritor;
};

// One descriptor a wait watches: for reading always, for writing when `escrever`;
// `pronto` says it can be read (or was closed, or failed).
struct TEsperaSim {
    TDescritorSim d;
    bool escrever;
    bool pronto = false;
};
// Waits up to `ms` for any of `esperas`.
void EsperarSim(std::vector<TEsperaSim>& esperas, int ms);
