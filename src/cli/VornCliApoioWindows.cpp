// The command line's support on Windows: the console's control events, and the C
// runtime's buffer.
#include "VornCliApoio.h"
#include "VornCliApoioPlataforma.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <atomic>
#include <cstdio>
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
    case CTRL_CLOSE_EVENT:
        if (void (*acao)() = AcaoDeParada) acao();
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
