#include "VigiaDescritor.h"

#include <QSocketNotifier>

namespace {
// Level-triggered, as a notifier is: a port that has failed wakes its watch again on
// every turn until the watch ends.  A thread that watches many ports (the service's
// I/O thread) waits for them in an epoll reactor, so that a turn costs the same
// however many it watches; a watch may end from its own function.
class TVigiaDescritor : public TVornVigia {
public:
    TVigiaDescritor(qintptr descritor, std::function<void()> aviso)
        : fNotificador(descritor, QSocketNotifier::Read) {
        QObject::connect(&fNotificador, &QSocketNotifier::activated, std::move(aviso));
    }

private:
    QSocketNotifier fNotificador;
};
} // namespace

std::unique_ptr<TVornVigia> VigiarDescritor(qintptr descritor, std::function<void()> aviso) {
    return std::make_unique<TVigiaDescritor>(descritor, std::move(aviso));
}
