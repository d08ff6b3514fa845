#include "VornLinhaAsio.h"

#include "VornDespachanteAsio.h"

// Boost 1.74's asio uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio/io_context.hpp>

#include <QThread>

TVornLinhaAsio::TVornLinhaAsio()
    : fIo(std::make_unique<boost::asio::io_context>(1)), fThread(std::make_unique<QThread>()) {
    fThread->setObjectName(QStringLiteral("io"));
}

TVornLinhaAsio::~TVornLinhaAsio() {
    Encerrar();
    fThread.reset();
}

void TVornLinhaAsio::Iniciar() {
    // Set here, not at construction: a thread that never starts never deletes it.
    fThread->setEventDispatcher(new TVornDespachanteAsio(*fIo));
    fThread->start();
}

void TVornLinhaAsio::Encerrar() {
    if (!fThread->isRunning()) return;
    fThread->quit();
    fThread->wait();
}
