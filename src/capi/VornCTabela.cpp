#include "VornCTabela.h"

#include "VornCBalanca.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace {
struct TTabela {
    std::mutex Mutex;
    std::map<std::uintptr_t, std::shared_ptr<TVornCBalanca>> Balancas;
    std::uintptr_t Ultimo = 0;
};

// Never destroyed: a host that ends without freeing its handles leaves their threads
// to the end of the process, rather than to the destructors of a library being unloaded.
TTabela& Tabela() {
    static TTabela* const tabela = new TTabela;
    return *tabela;
}

std::uintptr_t Numero(VornBALBalanca* handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}
} // namespace

VornBALBalanca* CriarBalanca() {
    TTabela& tabela = Tabela();
    std::uintptr_t numero;
    {
        const std::lock_guard trava(tabela.Mutex);
        numero = ++tabela.Ultimo;
    }
    auto* const handle = reinterpret_cast<VornBALBalanca*>(numero);
    auto balanca = std::make_shared<TVornCBalanca>(handle); // its thread starts outside the lock
    const std::lock_guard trava(tabela.Mutex);
    tabela.Balancas.emplace(numero, std::move(balanca));
    return handle;
}

std::shared_ptr<TVornCBalanca> AcharBalanca(VornBALBalanca* handle) {
    TTabela& tabela = Tabela();
    const std::lock_guard trava(tabela.Mutex);
    const auto achado = tabela.Balancas.find(Numero(handle));
    return achado == tabela.Balancas.end() ? nullptr : achado->second;
}

std::shared_ptr<TVornCBalanca> RetirarBalanca(VornBALBalanca* handle) {
    TTabela& tabela = Tabela();
    const std::lock_guard trava(tabela.Mutex);
    const auto achado = tabela.Balancas.find(Numero(handle));
    if (achado == tabela.Balancas.end()) return nullptr;
    std::shared_ptr<TVornCBalanca> balanca = std::move(achado->second);
    tabela.Balancas.erase(achado);
    return balanca;
}

TVornCFalha HandleInvalido(VornBALBalanca* handle) {
    if (!handle) return {VORNBAL_ERRO_HANDLE, "null handle"};
    return {VORNBAL_ERRO_HANDLE, "not a handle of this library, or one already freed"};
}
