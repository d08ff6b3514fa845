#pragma once
// TVornClienteAoVivo: one accepted WebSocket, as the live fan-out sees it.  Used on the
// main thread only; the engine does the I/O elsewhere.  The client's own messages are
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
    // `f` runs on the main thread once held data has gone out after AvisarAoEscrever:
    // a client that keeps up costs no call back per message.
    virtual void AoEscrever(std::function<void()> f) = 0;
    // Asks for one call of AoEscrever's `f` when held data next goes out.  Data that
    // went out before the ask says nothing: read Retidos() after it.
    virtual void AvisarAoEscrever() = 0;
    // `f` runs once on the main thread when the connection has gone.
    virtual void AoDesligar(std::function<void()> f) = 0;
};
