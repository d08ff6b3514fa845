// The command line's support on Windows: the console's control events, and the C
// runtime's buffer.
#include "VornCliApoio.h"
#include "VornCliApoioPlataforma.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <thread>
#include <windows.h>

void DescartarSaidaPendente() {
    // The C runtime has no purge: the buffer goes with the stream's buffering mode.
    std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
}

void SobreviverAoLeitorQueSai() {}

namespace {
std::atomic<void (*)()> AcaoDeParada{nullptr};
BOOL WINAPI TratarControle(DWORD evento) {
    switch (evento) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (void (*acao)() = AcaoDeParada) acao();
        return TRUE;
    case CTRL_CLOSE_EVENT:
        // The system ends the process as soon as this handler returns: it waits here
        // while the program finishes as at Ctrl+C (its last lines, the port released),
        // until the program's own end, or the system's limit of a few seconds.
        if (void (*acao)() = AcaoDeParada) acao();
        ::Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
}

// The loop is left only while the object EncerrarLacoNosSinais returned lives: a
// request queued just before it went exits nothing.  A console program has no window
// to close, so the WM_CLOSE that another program posts to its main thread (as
// QProcess::terminate does) is a request to stop too.
std::atomic<bool> Vigiando{false};
struct TGuarda : QObject, QAbstractNativeEventFilter {
    TGuarda() { qApp->installNativeEventFilter(this); }
    ~TGuarda() override {
        Vigiando = false;
        qApp->removeNativeEventFilter(this);
    }
    bool nativeEventFilter(const QByteArray&, void* mensagem, qintptr*) override {
        const MSG* m = static_cast<const MSG*>(mensagem);
        if (m->hwnd || m->message != WM_CLOSE) return false;
        QCoreApplication::exit(SaidaOk);
        return true;
    }
};
void SairDoLaco() {
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (Vigiando) QCoreApplication::exit(SaidaOk);
        },
        Qt::QueuedConnection);
}
} // namespace

void ExecutarAtePedirParada(const std::function<void()>& laco) {
    const HANDLE terminou = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!terminou) throw std::runtime_error("CreateEvent");
    std::exception_ptr falha;
    std::thread fio([&] {
        try {
            laco();
        } catch (...) {
            falha = std::current_exception();
        }
        ::SetEvent(terminou);
    });
    // Messages posted to this thread wake the wait; a WM_CLOSE to the thread itself (no
    // window) is a request to stop, the others go where they would go in an event loop.
    while (::MsgWaitForMultipleObjectsEx(1, &terminou, INFINITE, QS_ALLPOSTMESSAGE, MWMO_INPUTAVAILABLE) ==
           WAIT_OBJECT_0 + 1) {
        MSG m;
        while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (!m.hwnd && m.message == WM_CLOSE)
                TratarControle(CTRL_C_EVENT);
            else
                ::DispatchMessageW(&m);
        }
    }
    fio.join();
    ::CloseHandle(terminou);
    if (falha) std::rethrow_exception(falha);
}

void PedirParadaDeFora() {
    TratarControle(CTRL_C_EVENT);
}

void AoPedirParada(void (*acao)()) {
    AcaoDeParada = acao;
    SetConsoleCtrlHandler(TratarControle, TRUE);
}

std::unique_ptr<QObject> EncerrarLacoNosSinais() {
    auto guarda = std::make_unique<TGuarda>();
    Vigiando = true;
    AoPedirParada(SairDoLaco);
    return guarda;
}
