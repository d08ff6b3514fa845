#pragma once
// TVornLinhaAsio: the service's I/O thread, a QThread whose event loop is an Asio
// io_context (TVornDespachanteAsio).  The HTTP engine's sockets, the streaming scales'
// workers and the live clients all live there, so that what a port brings is read,
// made into a record and written to the clients in the one turn that woke the thread.
// It outlives everything that lives on it: made first, ended last.
#include <memory>

class QThread;
namespace boost::asio {
class io_context;
}

class TVornLinhaAsio {
public:
    TVornLinhaAsio();
    // Ends the thread; what is still queued there is dropped with the io_context.
    ~TVornLinhaAsio();
    TVornLinhaAsio(const TVornLinhaAsio&) = delete;
    TVornLinhaAsio& operator=(const TVornLinhaAsio&) = delete;

    boost::asio::io_context& Io() { return *fIo; }
    QThread* Thread() const { return fThread.get(); }

    void Iniciar();
    // Leaves the loop once what runs there now has run, and waits for the thread.
    void Encerrar();

private:
    std::unique_ptr<boost::asio::io_context> fIo;
    std::unique_ptr<QThread> fThread;
};
