#pragma once
// TVornServico: `vornbal serve` put together: the hub with one worker per scale, the
// access rules, the endpoints, the live clients and the HTTP server they answer on,
// and the MQTT publisher when a broker is configured.  Threads: the main thread (the
// hub, the endpoints), the I/O thread (the HTTP engine's sockets, the live clients and
// the streaming serial scales), one per asked or TCP scale, and libmosquitto's.
#include "VornAcesso.h"
#include "VornConfigServico.h"

#include <QObject>

#include <memory>

class TVornApi;
class TVornAoVivo;
class TVornCentral;
class TVornLinhaAsio;
class TVornPublicadorMqtt;
class TVornServidorHttp;

class TVornServico : public QObject {
    Q_OBJECT
public:
    explicit TVornServico(TVornConfigServico config, QObject* parent = nullptr);
    ~TVornServico() override;

    // Listens, then starts the scales; the port bound.  Raises std::runtime_error when
    // the address cannot be bound.
    quint16 Iniciar();
    // Closes the live clients and every scale's port.
    void Encerrar();

    TVornCentral& Central() { return *fCentral; }

private:
    TVornConfigServico fConfig;
    TVornAcesso fAcesso;
    std::unique_ptr<TVornLinhaAsio> fLinha; // first made, last ended: the rest live on it
    std::unique_ptr<TVornCentral> fCentral;
    std::unique_ptr<TVornAoVivo> fAoVivo;
    std::unique_ptr<TVornApi> fApi;
    std::unique_ptr<TVornServidorHttp> fHttp;
    std::unique_ptr<TVornPublicadorMqtt> fMqtt;
};
