#include "VornPublicadorMqtt.h"

#include "VornCentral.h"

namespace {
// What the hub knows of every scale now; a scale whose worker has not tried its port
// yet has no flag, so a restart never shows a scale that is there as gone.
QList<TVornMqtt::TBalanca> Presente(const TVornCentral& central) {
    QList<TVornMqtt::TBalanca> balancas;
    for (const QString& id : central.Ids()) {
        const std::optional<TVornCentral::TEstado> e = central.Estado(id);
        const bool tentada = e->Estado != TVornEstadoBalanca::Aguardando;
        balancas.append({id, tentada ? std::optional(e->Online()) : std::nullopt, e->Ultima});
    }
    return balancas;
}
} // namespace

TVornPublicadorMqtt::TVornPublicadorMqtt(TVornCentral& central, TVornMqttConfig config)
    : fMqtt(std::move(config), [&central] { return Presente(central); }) {
    // On the thread that made the reading: publishing is a call into libmosquitto's
    // thread, which sends it, so a streaming scale's frame never waits for the hub.
    QObject::connect(&central, &TVornCentral::LeituraMudou, &fMqtt, &TVornMqtt::PublicarLeitura,
                     Qt::DirectConnection);
    QObject::connect(&central, &TVornCentral::EstadoMudou, &fMqtt,
                     [this](const QString& id, TVornEstadoBalanca estado) {
                         const bool online = estado == TVornEstadoBalanca::Online;
                         const auto antes = fOnline.constFind(id);
                         if (antes != fOnline.constEnd() && *antes == online) return;
                         fOnline.insert(id, online);
                         fMqtt.PublicarOnline(id, online);
                     });
    QObject::connect(&fMqtt, &TVornMqtt::Registro, &fMqtt, &RegistrarServico);
}
