#include "VigiaDescritor.h"

#include <QSocketNotifier>

namespace {
class TVigiaDescritor : public TVornVigia {
public:
    TVigiaDescritor(qintptr descritor, std::function<void()> aviso)
        : fNotificador(descritor, QSocketNotifier::Read), fAviso(std::move(aviso)) {
        QObject::connect(&fNotificador, &QSocketNotifier::activated, [this] { fAviso(); });
    }

private:
    QSocketNotifier fNotificador;
    std::function<void()> fAviso;
};
} // namespace

std::unique_ptr<TVornVigia> VigiarDescritor(qintptr descritor, std::function<void()> aviso) {
    return std::make_unique<TVigiaDescritor>(descritor, std::move(aviso));
}
