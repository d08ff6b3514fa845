#include "VornServico.h"

#include "VornAoVivo.h"
#include "VornApi.h"
#include "VornCentral.h"
#include "VornLinhaAsio.h"
#include "VornPublicadorMqtt.h"
#include "VornServidorHttp.h"

#include <stdexcept>

TVornServico::TVornServico(TVornConfigServico config, QObject* parent)
    : QObject(parent), fConfig(std::move(config)), fAcesso(fConfig.Acesso),
      fLinha(std::make_unique<TVornLinhaAsio>()),
      fCentral(std::make_unique<TVornCentral>(fConfig.Balancas, fLinha->Thread())),
      fAoVivo(std::make_unique<TVornAoVivo>(*fCentral, fLinha->Thread())),
      fApi(std::make_unique<TVornApi>(*fCentral, fAcesso, *fAoVivo)) {
    fHttp = std::make_unique<TVornServidorHttp>(
        *fLinha,
        [this](const TVornPedidoHttp& p, std::shared_ptr<TVornRespostaHttp> r) { fApi->Atender(p, r); },
        [this](const TVornPedidoHttp& p, std::shared_ptr<TVornRespostaUpgrade> r) {
            fApi->AbrirWebSocket(p, r);
        });
}

TVornServico::~TVornServico() {
    Encerrar();
}

quint16 TVornServico::Iniciar() {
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
    fLinha->Iniciar();
    if (fConfig.Mqtt) {
        fMqtt = std::make_unique<TVornPublicadorMqtt>(*fCentral, *fConfig.Mqtt);
        fMqtt->Iniciar();
    }
    fCentral->Iniciar();
    return porta;
}

void TVornServico::Encerrar() {
    fAoVivo->Encerrar();
    fCentral->Encerrar();
    // Last, so the service's goodbye follows whatever closing the scales published.
    fMqtt.reset();
    // The closes of the live clients have started there; the connections go with it.
    fLinha->Encerrar();
}
