#pragma once
// TVornRespostaHttp: the answer to one request, written once, possibly later and always
// on the main thread.  The connection it belongs to lives in the engine: an answer
// whose client has gone is dropped, and one never written closes the connection.
#include "VornPedidoHttp.h"

#include <functional>
#include <memory>

class TVornClienteAoVivo;

class TVornRespostaHttp {
public:
    virtual ~TVornRespostaHttp() = default;

    virtual void Enviar(int status, const TVornCabecalhos& cabecalhos, const QByteArray& corpo) = 0;
    // `f` runs once, on the main thread, if the client's connection goes before the
    // answer is sent: a request still waiting for a scale can be dropped.
    virtual void AoDesligar(std::function<void()> f) = 0;
};

// The answer to a WebSocket upgrade: a refusal is an ordinary answer (no 101 is sent
// before it); Aceitar completes the handshake and hands over the live client instead,
// whose handle is for the I/O thread (TVornAoVivo::Adicionar takes it there).
class TVornRespostaUpgrade : public TVornRespostaHttp {
public:
    virtual std::unique_ptr<TVornClienteAoVivo> Aceitar() = 0;
};
