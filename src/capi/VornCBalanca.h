#pragma once
// TVornCBalanca: what stands behind one handle of the C interface.  The component
// lives on a thread of the handle's own, whose event loop runs its monitor timer;
// every call on the handle runs there, one at a time, so that the component only ever
// sees one thread, and a host without Qt gets a working monitor.
#include "VornCAplicacao.h"
#include "vornbalc.h"

#include "VornLeitura.h"

#include <QThread>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class TVornBAL;

class TVornCBalanca {
public:
    // Starts the thread and makes the component on it; raises when the thread cannot
    // start.  `handle` is what the callback is told.
    explicit TVornCBalanca(VornBALBalanca* handle);
    ~TVornCBalanca();
    TVornCBalanca(const TVornCBalanca&) = delete;
    TVornCBalanca& operator=(const TVornCBalanca&) = delete;

    // Runs `tarefa` on the handle's thread, at once when called from it (from inside the
    // callback), else after the calls before it; gives what it returned, or the code of
    // the failure it raised, whose text Mensagem then gives.
    int Executar(const std::function<int(TVornCBalanca&)>& tarefa);
    // Refuses every call from now on, waits for those in progress, frees the component
    // (closing its port) and ends the thread.  Never from the handle's own thread.
    void Encerrar();
    bool NaPropriaThread() const { return QThread::currentThread() == &fThread; }
    std::string Mensagem() const;

    // ---- on the handle's thread only (inside Executar) ----
    TVornBAL& Bal() { return *fBal; }
    // LePeso as the component reads on demand: the callback is not called for it.  A
    // time-out below 1 ms raises EArgumentoC before anything is done.
    double LePeso(int timeoutMs);
    const TVornLeitura& UltimaLeitura() const { return fUltima; }
    void SetOnLePeso(VornBALOnLePeso callback, void* contexto);

private:
    int Rodar(const std::function<int(TVornCBalanca&)>& tarefa);
    // Every reading the component reports: the monitor's become the last reading and
    // are called back; one on demand is left to LePeso.
    void AoLerPeso(double peso);
    void Falhou(const std::string& mensagem);

    TVornCAplicacao fAplicacao; // first made, last ended: it outlives the handle's thread
    VornBALBalanca* const fHandle;
    QThread fThread;
    std::unique_ptr<QObject> fContexto; // lives on fThread: the target of the calls
    std::unique_ptr<TVornBAL> fBal;     // made and freed on fThread

    mutable std::mutex fMutex;
    std::condition_variable fSemChamadas;
    bool fEncerrado = false;
    int fEmCurso = 0;
    std::string fMensagem;

    VornBALOnLePeso fCallback = nullptr;
    void* fContextoCallback = nullptr;
    bool fSobDemanda = false;
    bool fNoCallback = false;
    TVornLeitura fUltima;
};
