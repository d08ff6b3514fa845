/*
 * Builds the parts of the service, wires HTTP requests to the endpoints, and starts and stops
 * everything in order. The live clients and the endpoints hold references to the hub, so it is
 * built before them.
 */
#include "VornServico.h"

#include "VornAoVivo.h"
#include "VornApi.h"
#include "VornCentral.h"
#include "VornPublicadorMqtt.h"
#include "VornServidorHttp.h"

#include <stdexcept>

TVornServico::TVornServico(TVornConfigServico config, QObject* parent)
    : QObject(parent), fConfig(std::move(config)), fAcesso(fConfig.Acesso),
      fCentral(std::make_unique<TVornCentral>(fConfig.Balancas)),
      fAoVivo(std::make_unique<TVornAoVivo>(*fCentral)),
      fApi(std::make_unique<TVornApi>(*fCentral, fAcesso, *fAoVivo)) {
    // The handlers read fApi when called, so it must exist before a request arrives.
    fHttp = std::make_unique<TVornServidorHttp>(
        [this](const TVornPedidoHttp& p, std::shared_ptr<TVornRespostaHttp> r) { fApi->Atender(p, r); },
        [this](const TVornPedidoHttp& p, std::shared_ptr<TVornRespostaUpgrade> r) {
            fApi->AbrirWebSocket(p, r);
        });
}

TVornServico::~TVornServico() {
    Encerrar();
}

quint16 TVornServico::Iniciar() {
    // Listening comes first: when it fails, neither the publisher nor the scales have started.
    const quint16 porta = fHttp->Escutar(fConfig.Enderecos, fConfig.Porta);
    if (porta == 0) {
        QStringList enderecos;
        for (const QHostAddress& e : fConfig.Enderecos)
            enderecos << e.toString();
        throw std::runtime_error(QStringLiteral("cannot listen on %1 port %2")
                                     .arg(enderecos.join(QStringLiteral(" and ")))
                                     .arg(fConfig.Porta)
                                     .toStdString());
    }
    // The publisher attaches before the hub starts, so it misses no change.
    if (fConfig.Mqtt) {
        fMqtt = std::make_unique<TVornPublicadorMqtt>(*fCentral, *fConfig.Mqtt);
        fMqtt->Iniciar();
    }
    fCentral->Iniciar();
    return porta;
}

// The destructor calls this as well, so it may run twice.
void TVornServico::Encerrar() {
    fAoVivo->Encerrar();
    fCentral->Encerrar();
    // Last, so the service's goodbye follows whatever closing the scales published.
    fMqtt.reset();
}
