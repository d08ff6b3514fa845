#include "VigiaEventoWindows.h"

#include <QWinEventNotifier>

namespace {
class TVigiaEvento : public TVornVigia {
public:
    TVigiaEvento(void* evento, std::function<void()> acordar, std::function<void()> encerrar)
        : fNotificador(evento), fAcordar(std::move(acordar)), fEncerrar(std::move(encerrar)) {
        QObject::connect(&fNotificador, &QWinEventNotifier::activated, [this] { fAcordar(); });
    }
    ~TVigiaEvento() override {
        fNotificador.setEnabled(false);
        fEncerrar();
    }

private:
    QWinEventNotifier fNotificador;
    std::function<void()> fAcordar;
    std::function<void()> fEncerrar;
};
} // namespace

std::unique_ptr<TVornVigia> VigiarEvento(void* evento, std::function<void()> acordar,
                                         std::function<void()> encerrar) {
    return std::make_unique<TVigiaEvento>(evento, std::move(acordar), std::move(encerrar));
}
