#include "VigiaDescritor.h"

#include <QSocketNotifier>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <sys/epoll.h>
#include <unistd.h>

namespace {
// The watches of one thread in one epoll set, itself one notifier of the thread's event
// loop.  That loop polls every descriptor it watches on every turn, so a loop watching
// a thousand ports paid for a thousand on each frame; through the set a turn costs the
// same however many ports it watches.  Level-triggered, as a notifier is: a port that
// has failed wakes its watch again on every turn until the watch ends.
class TGrupoVigias {
public:
    // The set of the calling thread, made with its first watch, gone with its last.
    static std::shared_ptr<TGrupoVigias> DestaThread() {
        thread_local std::weak_ptr<TGrupoVigias> grupo;
        std::shared_ptr<TGrupoVigias> g = grupo.lock();
        if (!g) {
            g = std::make_shared<TGrupoVigias>();
            grupo = g;
        }
        return g;
    }

    TGrupoVigias()
        : fEpoll(::epoll_create1(EPOLL_CLOEXEC)),
          fNotificador(std::make_unique<QSocketNotifier>(fEpoll, QSocketNotifier::Read)) {
        QObject::connect(fNotificador.get(), &QSocketNotifier::activated, [this] { Despachar(); });
    }
    ~TGrupoVigias() {
        fNotificador.reset();
        ::close(fEpoll);
    }
    TGrupoVigias(const TGrupoVigias&) = delete;
    TGrupoVigias& operator=(const TGrupoVigias&) = delete;

    // The number of the watch of `descritor` (a terminal or a socket: epoll takes both).
    std::uint64_t Adicionar(int descritor, const std::function<void()>* aviso) {
        const std::uint64_t numero = ++fUltimo;
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.u64 = numero;
        ::epoll_ctl(fEpoll, EPOLL_CTL_ADD, descritor, &e);
        fAvisos.emplace(numero, aviso);
        return numero;
    }
    void Remover(std::uint64_t numero, int descritor) {
        ::epoll_ctl(fEpoll, EPOLL_CTL_DEL, descritor, nullptr);
        fAvisos.erase(numero);
    }

private:
    void Despachar() {
        epoll_event prontos[64];
        const int n = ::epoll_wait(fEpoll, prontos, 64, 0);
        for (int i = 0; i < n; ++i) {
            // A watch may end another, or itself, from its function: each is looked up
            // as its turn comes, and called through a copy that outlives its end.
            const auto it = fAvisos.find(prontos[i].data.u64);
            if (it == fAvisos.end()) continue;
            const std::function<void()> aviso = *it->second;
            aviso();
        }
    }

    int fEpoll;
    std::unique_ptr<QSocketNotifier> fNotificador;
    std::uint64_t fUltimo = 0;
    std::unordered_map<std::uint64_t, const std::function<void()>*> fAvisos;
};

class TVigiaDescritor : public TVornVigia {
public:
    TVigiaDescritor(qintptr descritor, std::function<void()> aviso)
        : fDescritor(int(descritor)), fAviso(std::move(aviso)) {
        fNumero = fGrupo->Adicionar(fDescritor, &fAviso);
    }
    ~TVigiaDescritor() override { fGrupo->Remover(fNumero, fDescritor); }

private:
    std::shared_ptr<TGrupoVigias> fGrupo = TGrupoVigias::DestaThread();
    int fDescritor;
    std::function<void()> fAviso;
    std::uint64_t fNumero = 0;
};
} // namespace

std::unique_ptr<TVornVigia> VigiarDescritor(qintptr descritor, std::function<void()> aviso) {
    return std::make_unique<TVigiaDescritor>(descritor, std::move(aviso));
}
