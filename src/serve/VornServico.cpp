#include "VornServico.h"

#include "VornAoVivo.h"
#include "VornApi.h"
#include "VornCentral.h"
#include "VornServidorHttp.h"

#include <QWebSocket>

#include <stdexcept>

TVornServico::TVornServico(TVornConfigServico config, QObject* parent)
    : QObject(parent), fConfig(std::move(config)), fAcesso(fConfig.Acesso),
      fCentral(std::make_unique<TVornCentral>(fConfig.Balancas)),
      fAoVivo(std::make_unique<TVornAoVivo>(*fCentral)),
      fApi(std::make_unique<TVornApi>(*fCentral, fAcesso, *fAoVivo)) {
    fHttp = std::make_unique<TVornServidorHttp>(
        [this](const TVornPedidoHttp& p, std::shared_ptr<TVornRespostaHttp> r) { fApi->Atender(p, r); },
        [this](const TVornPedidoHttp& p, std::unique_ptr<QWebSocket> ws) {
            fApi->AbrirWebSocket(p, std::move(ws));
        });
}

TVornServico::~TVornServico() {
    Encerrar();
}

quint16 TVornServico::Iniciar() {
    const quint16 porta = fHttp->Escutar(fConfig.Endereco, fConfig.Porta);
    if (porta == 0)
        throw std::runtime_error(QStringLiteral("cannot listen on %1 port %2")
                                     .arg(fConfig.Endereco.toString())
                                     .arg(fConfig.Porta)
                                     .toStdString());
    fCentral->Iniciar();
    return porta;
}

void TVornServico::Encerrar() {
    fAoVivo->Encerrar();
    fCentral->Encerrar();
}
