/*
 * A libmosquitto client that records what a broker delivers while a test looks on. Its callbacks
 * run on the library's network thread: connecting leads to subscribing, the confirmation raises a
 * flag, and each message is appended to a list. Flag and list are shared with the test's thread
 * under one mutex. Call Assinado first: a message published before the subscription exists arrives
 * only if retained.
 */
#include "AssinanteMqtt.h"

#include "Eventos.h"

#include <atomic>
#include <mosquitto.h>
#include <unistd.h>

namespace {
std::atomic<int> gNumero{0};
} // namespace

TAssinanteMqtt::TAssinanteMqtt(int porta, const QString& filtro) : fFiltro(filtro.toUtf8()) {
    mosquitto_lib_init();
    // Process id plus counter keeps ids distinct across test processes and within one; a broker
    // drops the older of two clients with the same id.
    const QByteArray id =
        "test-subscriber-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(++gNumero);
    fCliente = mosquitto_new(id.constData(), true, this);
    mosquitto_connect_callback_set(fCliente, &TAssinanteMqtt::AoConectar);
    mosquitto_message_callback_set(fCliente, &TAssinanteMqtt::AoReceber);
    mosquitto_subscribe_callback_set(fCliente, &TAssinanteMqtt::AoAssinar);
    // The network thread makes the connection, so the callbacks are set before it starts.
    mosquitto_connect_async(fCliente, "127.0.0.1", porta, 60);
    mosquitto_loop_start(fCliente);
}

TAssinanteMqtt::~TAssinanteMqtt() {
    // The disconnect is what lets the unforced stop join the thread; the client is destroyed only
    // once no callback can run.
    mosquitto_disconnect(fCliente);
    mosquitto_loop_stop(fCliente, false);
    mosquitto_destroy(fCliente);
}

void TAssinanteMqtt::AoConectar(mosquitto* m, void* obj, int rc) {
    // Subscribing here also renews the subscription after a reconnect, since a clean session keeps
    // none.
    if (rc == 0) mosquitto_subscribe(m, nullptr, static_cast<TAssinanteMqtt*>(obj)->fFiltro.constData(), 1);
}

void TAssinanteMqtt::AoAssinar(mosquitto*, void* obj, int, int, const int*) {
    auto* a = static_cast<TAssinanteMqtt*>(obj);
    std::lock_guard trava(a->fMutex);
    a->fAssinado = true;
    a->fCond.notify_all();
}

void TAssinanteMqtt::AoReceber(mosquitto*, void* obj, const mosquitto_message* m) {
    // The library frees the message after the callback, hence the copies. The time is taken before
    // the lock, so waiting for it does not count as delay.
    TMensagemMqtt msg{QString::fromUtf8(m->topic),
                      QByteArray(static_cast<const char*>(m->payload), m->payloadlen), m->retain,
                      std::chrono::steady_clock::now()};
    auto* a = static_cast<TAssinanteMqtt*>(obj);
    std::lock_guard trava(a->fMutex);
    a->fMensagens.push_back(std::move(msg));
    a->fCond.notify_all();
}

bool TAssinanteMqtt::Assinado() {
    std::unique_lock trava(fMutex);
    // Blocks without running the event loop, unlike Esperar and Durante.
    return fCond.wait_for(trava, std::chrono::seconds(5), [this] { return fAssinado; });
}

std::vector<TMensagemMqtt> TAssinanteMqtt::Mensagens(const QString& topico) const {
    std::lock_guard trava(fMutex);
    std::vector<TMensagemMqtt> r;
    for (const auto& m : fMensagens)
        if (m.Topico == topico) r.push_back(m);
    return r;
}

std::optional<TMensagemMqtt>
TAssinanteMqtt::Esperar(const QString& topico, int ms,
                        const std::function<bool(const TMensagemMqtt&)>& condicao, size_t aPartirDe) {
    std::optional<TMensagemMqtt> achada;
    RodarEventos(ms, [&] {
        // Works on a copy, so `condicao` runs without the mutex. `aPartirDe` counts messages of
        // this topic alone.
        const auto lista = Mensagens(topico);
        for (size_t i = aPartirDe; i < lista.size() && !achada; ++i)
            if (!condicao || condicao(lista[i])) achada = lista[i];
        return achada.has_value();
    });
    return achada;
}

std::vector<TMensagemMqtt> TAssinanteMqtt::Durante(const QString& topico, int ms) {
    const size_t antes = Mensagens(topico).size();
    RodarEventos(ms);
    auto lista = Mensagens(topico);
    // The list only grows, so its first `antes` entries are those from before the wait.
    lista.erase(lista.begin(), lista.begin() + qsizetype(antes));
    return lista;
}
