#include "VornCAplicacao.h"

#include <QCoreApplication>

#include <clocale>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {
void RodarAplicacao(std::mutex& mutex, std::condition_variable& pronta, bool& feita) {
    static int argc = 1;
    static char nome[] = "vornbalc";
    static char* argv[] = {nome, nullptr};
    // The application object sets the C library's locale from the environment: the
    // host's own setting is put back, since the host may depend on it.  Its warning
    // that it is not on the program's first thread is no news for a library.
    const std::string localidade = std::setlocale(LC_ALL, nullptr);
    const QtMessageHandler antes =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QCoreApplication aplicacao(argc, argv);
    qInstallMessageHandler(antes);
    std::setlocale(LC_ALL, localidade.c_str());
    {
        const std::lock_guard trava(mutex);
        feita = true;
    }
    pronta.notify_all();
    QCoreApplication::exec(); // until the process ends
}
} // namespace

void GarantirAplicacao() {
    static std::once_flag uma;
    std::call_once(uma, [] {
        if (QCoreApplication::instance()) return;
        std::mutex mutex;
        std::condition_variable pronta;
        bool feita = false;
        std::thread(RodarAplicacao, std::ref(mutex), std::ref(pronta), std::ref(feita)).detach();
        std::unique_lock trava(mutex);
        pronta.wait(trava, [&] { return feita; });
    });
}
