#include "VornCBalanca.h"

#include "VornCFalha.h"

#include "VornBAL.h"
#include "VornBALClass.h"
#include "VornCLeitura.h"
#include "VornDevice.h"

#include <QDateTime>
#include <QScopeGuard>

#include <stdexcept>
#include <utility>

namespace {
// The component as the handle holds it: a monitor tick that fails (a port layer that
// raised) ends in the handle's message instead of in the thread's event loop, which
// cannot carry an exception.
class TComponenteC : public TVornBAL {
public:
    std::function<void(const std::exception_ptr&)> AoFalhar;

protected:
    void TratarTimer(QObject* Sender) override {
        try {
            TVornBAL::TratarTimer(Sender);
        } catch (...) {
            AoFalhar(std::current_exception());
        }
    }
};
} // namespace

TVornCBalanca::TVornCBalanca(VornBALBalanca* handle)
    : fHandle(handle), fContexto(std::make_unique<QObject>()) {
    fThread.setObjectName(QStringLiteral("VornBAL"));
    fContexto->moveToThread(&fThread);
    fThread.start();
    if (!fThread.isRunning()) throw std::runtime_error("the handle's thread could not start");
    const int criado = Executar([this](TVornCBalanca&) {
        auto bal = std::make_unique<TComponenteC>();
        bal->AoFalhar = [this](const std::exception_ptr& e) { Falhou(FalhaDe(e, fBal->Porta()).Mensagem); };
        bal->OnLePeso = [this](double Peso, QByteArray) { AoLerPeso(Peso); };
        // A read that waits for the line's handshake would otherwise run the thread's
        // events meanwhile, and with them the calls queued behind it.
        bal->Device()->SetProcessMessages(false);
        fBal = std::move(bal);
        return VORNBAL_OK;
    });
    if (criado != VORNBAL_OK) {
        Encerrar();
        throw std::runtime_error(Mensagem());
    }
}

TVornCBalanca::~TVornCBalanca() {
    Encerrar();
}

int TVornCBalanca::Executar(const std::function<int(TVornCBalanca&)>& tarefa) {
    if (NaPropriaThread()) return Rodar(tarefa);
    {
        const std::lock_guard trava(fMutex);
        if (fEncerrado) return FalharNaThread({VORNBAL_ERRO_HANDLE, "the handle was freed"});
        ++fEmCurso;
    }
    int resultado = VORNBAL_ERRO_INTERNO;
    if (!QMetaObject::invokeMethod(
            fContexto.get(), [&] { resultado = Rodar(tarefa); }, Qt::BlockingQueuedConnection))
        resultado = FalharNaThread({VORNBAL_ERRO_INTERNO, "the handle's thread did not run the call"});
    {
        const std::lock_guard trava(fMutex);
        --fEmCurso;
    }
    fSemChamadas.notify_all();
    return resultado;
}

int TVornCBalanca::Rodar(const std::function<int(TVornCBalanca&)>& tarefa) {
    try {
        return tarefa(*this);
    } catch (...) {
        const TVornCFalha falha = FalhaDe(std::current_exception(), fBal ? fBal->Porta() : QString());
        Falhou(falha.Mensagem);
        return falha.Codigo;
    }
}

void TVornCBalanca::Encerrar() {
    {
        std::unique_lock trava(fMutex);
        if (fEncerrado && !fThread.isRunning()) return;
        fEncerrado = true;
        fSemChamadas.wait(trava, [this] { return fEmCurso == 0; });
    }
    if (!fThread.isRunning()) return;
    QMetaObject::invokeMethod(
        fContexto.get(), [this] { fBal.reset(); }, Qt::BlockingQueuedConnection);
    fThread.quit();
    fThread.wait();
}

std::string TVornCBalanca::Mensagem() const {
    const std::lock_guard trava(fMutex);
    return fMensagem;
}

void TVornCBalanca::Falhou(const std::string& mensagem) {
    const std::lock_guard trava(fMutex);
    fMensagem = mensagem;
}

double TVornCBalanca::LePeso(int timeoutMs) {
    // Below 1 ms the models that wait for a stable weight, and Libratek, would return at
    // once without asking the scale, and their code would read as the scale's answer.
    if (timeoutMs < 1) throw EArgumentoC("timeoutMs must be at least 1");
    const bool antes = std::exchange(fSobDemanda, true);
    const auto restaurar = qScopeGuard([&] { fSobDemanda = antes; });
    fUltima = fBal->LeLeitura(timeoutMs, fBal->Porta(), fUltima.Seq + 1);
    return fUltima.Codigo;
}

void TVornCBalanca::SetOnLePeso(VornBALOnLePeso callback, void* contexto) {
    fCallback = callback;
    fContextoCallback = contexto;
}

void TVornCBalanca::AoLerPeso(double peso) {
    // A read on demand makes its record itself, from what the read returned.
    if (fSobDemanda) return;
    const TVornBAL& bal = *fBal;
    // Judged by the read that gave `peso`, as the component's own records are.
    fUltima = NovaLeitura(bal.Porta(), bal.Modelo(), peso, bal.RespostaDaLeitura(), bal.BAL()->Reconhecida(),
                          QDateTime::currentDateTimeUtc(), fUltima.Seq + 1);
    if (!fCallback || fNoCallback) return;
    // Copies: the callback may read again, and so replace the last reading, while it
    // still holds what it was given.
    const VornBALLeitura leitura = LeituraC(fUltima);
    const QByteArray texto = RespostaComoNoLog(fUltima);
    const QByteArray bytes = fUltima.Resposta;
    fNoCallback = true;
    const auto fora = qScopeGuard([this] { fNoCallback = false; });
    fCallback(fHandle, &leitura, texto.constData(), reinterpret_cast<const unsigned char*>(bytes.constData()),
              int(bytes.size()), fContextoCallback);
}
