#include "VornCFalha.h"

#include "vornbalc.h"

#include "VornErros.h"
#include "VornFalhaPorta.h"

#include <new>

TVornCFalha FalhaDe(const std::exception_ptr& excecao, const QString& porta) {
    try {
        std::rethrow_exception(excecao);
    } catch (const EPortaErro& e) {
        return {VORNBAL_ERRO_PORTA, ExplicarFalhaPorta(porta, e, TVornQuemAbre::Ferramenta).toStdString()};
    } catch (const EArgumentoC& e) {
        return {VORNBAL_ERRO_ARGUMENTO, e.what()};
    } catch (const EVornErro& e) {
        return {VORNBAL_ERRO_COMPONENTE, e.what()};
    } catch (const std::bad_alloc&) {
        return {VORNBAL_ERRO_INTERNO, "out of memory"};
    } catch (const std::exception& e) {
        return {VORNBAL_ERRO_INTERNO, e.what()};
    } catch (...) {
        return {VORNBAL_ERRO_INTERNO, "unknown failure"};
    }
}

std::string& MensagemDaThread() {
    thread_local std::string mensagem;
    return mensagem;
}

int FalharNaThread(const TVornCFalha& falha) {
    MensagemDaThread() = falha.Mensagem;
    return falha.Codigo;
}
