#pragma once
// TVornClienteAoVivo: one accepted WebSocket, as the live fan-out sees it.  Used on the
// engine's I/O thread only, where its connection lives: a message handed over is
// written in the same call when the connection has room.  The client's own messages are
// not for the service (beyond ping and close): the engine reads and drops them.
#include <QByteArray>
#include <QtGlobal>

#include <functional>

class TVornClienteAoVivo {
public:
    // Data handed over and not yet taken by the connection past which the engine closes
    // the client: it no longer reads.
    static constexpr qint64 LimiteRetido = 256 * 1024;

    // Closes the connection, going away.
    virtual ~TVornClienteAoVivo() = default;

    virtual void EnviarTexto(const QByteArray& mensagem) = 0;
    // Closes with "going away"; nothing more is sent.
    virtual void Fechar() = 0;
    // Bytes handed over by EnviarTexto and not yet taken by the connection.
    virtual qint64 Retidos() const = 0;
    // `f` runs on the I/O thread once held data has gone out after AvisarAoEscrever:
    // a client that keeps up costs no call back per message.
    virtual void AoEscrever(std::function<void()> f) = 0;
    // Asks for one call of AoEscrever's `f` when held data next goes out.  Data that
    // went out before the ask says nothing: read Retidos() after it.
    virtual void AvisarAoEscrever() = 0;
    // `f` runs once on the I/O thread, never inside another call of the handle, when
    // the connection has gone.
    virtual void AoDesligar(std::function<void()> f) = 0;
};
