#include "VornCAplicacao.h"

#include <QCoreApplication>

#include <clocale>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {
std::mutex gMutex;
int gRetencoes = 0; // under gMutex
// The library's own application's thread, while it runs.  Never destroyed: a host that
// ends with a handle open ends with that thread running (on Windows, already ended by
// the system wherever it stood), and the destructor of a joinable thread would end the
// program at its exit instead (std::terminate, exit code 3 or SIGABRT).
std::thread& gLinha = *new std::thread;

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
        // Told under the lock: the waiter's mutex and condition live on its stack, and
        // it may see `feita` and return the moment the lock is free.
        const std::lock_guard trava(mutex);
        feita = true;
        pronta.notify_all();
    }
    QCoreApplication::exec(); // until the last hold ends
}
} // namespace

TVornCAplicacao::TVornCAplicacao() {
    const std::lock_guard trava(gMutex);
    if (gRetencoes++ > 0 || QCoreApplication::instance()) return;
    std::mutex mutex;
    std::condition_variable pronta;
    bool feita = false;
    gLinha = std::thread(RodarAplicacao, std::ref(mutex), std::ref(pronta), std::ref(feita));
    std::unique_lock esperar(mutex);
    pronta.wait(esperar, [&] { return feita; });
}

TVornCAplicacao::~TVornCAplicacao() {
    const std::lock_guard trava(gMutex);
    if (--gRetencoes > 0 || !gLinha.joinable()) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    gLinha.join();
}
