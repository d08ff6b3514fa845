#pragma once
// TTCPBlockSocket: the TCP client layer, sharing the buffered reader (LineBuffer,
// counted/terminated/packet reads, bandwidth) with the serial layer.  Its operations
// (TCPBlockSocket.cpp) are written once over a few primitives of the socket, and those
// hold the system calls, in TCPBlockSocketPosix.cpp (sockets + poll) and
// TCPBlockSocketWindows.cpp (Winsock, whose codes these are), chosen by the build.
//
// Error codes (LastError, and ESynapseError "Synapse TCP/IP Socket error %d: %s" when
// RaiseExcept is set) follow the socket-layer numbering every caller knows:
//   10060 "Connection timed out"       no connection within ConnectionTimeout; a read
//                                      without data in time; a send the peer does not
//                                      accept within 15 s
//   10061 "Connection refused"
//   10054 "Connection reset by peer"   the peer closed or reset the connection (a read,
//                                      or WaitingDataEx finding nothing to read)
//   11001 "Host not found"
//   10057 "Socket is not connected"    an operation before Connect
//   9996  "Line too long"              a terminated read gathered 4096 bytes without
//                                      the terminator
// Every system and resolver failure reaches these codes through CodigoDoErro; codes
// without a text read "Other Winsock error (n)".
#include "BlockReader.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class TTCPBlockSocket : public TBlockReader {
public:
    static constexpr int ErroConexaoReiniciada = 10054;
    static constexpr int ErroNaoConectado = 10057;
    static constexpr int ErroTempoEsgotado = 10060;
    static constexpr int ErroRecusada = 10061;
    static constexpr int ErroHostNaoEncontrado = 11001;
    // How long a send waits for the peer to accept data.
    static constexpr int LimiteEnvioMs = 15000;

    TTCPBlockSocket();
    ~TTCPBlockSocket() override;

    // The code of a failure of this system: on POSIX `erro` > 0 is an errno, < 0 a
    // getaddrinfo result (EAI_*); on Windows it is the Winsock code itself.
    static int CodigoDoErro(int erro);
    static QString TextoDoCodigo(int codigo);

    // Milliseconds a connection attempt may take; 0 or below leaves it to the system.
    int ConnectionTimeout() const { return fConnectionTimeout; }
    void SetConnectionTimeout(int ms) { fConnectionTimeout = ms; }

    // Resolves `IP` (a name or a numeric address) and `Port` (a number or a service
    // name) and connects, trying each address of the name in turn.  A peer that
    // accepts and resets at once leaves it connected: the reset is the port's failure.
    void Connect(const QString& IP, const QString& Port);
    // When connected without a pending error: shuts the sending side, drains what is
    // readable, closes.  Never raises; LastError 0 afterwards.
    void CloseSocket();
    // Sends every byte, in chunks of at most 65536 after the bandwidth wait.
    void SendString(const QByteArray& dados);

    bool InstanceActive() const override { return fHandle != -1; }
    // The system's socket of the connection, -1 when not connected.
    qintptr Handle() const { return fHandle; }
    bool PortaFalhou() const override;
    std::unique_ptr<TVornVigia> Vigiar(std::function<void()> aviso) override;
    // After a 1 ms pause, drops LineBuffer and whatever is readable, without waiting.
    // Never raises; clears LastError.
    void Purge() override;

protected:
    int AguardarDados(int ms) override;
    int LerDisponivel(QByteArray& destino) override;
    int BytesNoDriver(int& quantos) override;
    int CodigoTempoEsgotado() const override { return ErroTempoEsgotado; }
    QString DescricaoErro(int codigo) const override { return TextoDoCodigo(codigo); }
    [[noreturn]] void Lancar(int codigo, const QString& descricao) const override;
    void AvisarPausa(int) override {}

private:
    // One address of a resolved name, as the system gave it.
    struct TEndereco {
        int Familia = 0, Tipo = 0, Protocolo = 0;
        QByteArray Endereco; // the socket address itself
    };

    // Milliseconds left until `prazo`: never negative.
    static int Restante(TRelogio::time_point prazo);
    // Reads and drops whatever is readable now.
    void Drenar();
    // A look at the connection without waiting or reading: 0 when bytes wait, the code
    // of its end (10054 when the peer closed it, the error of a reset), -1 when a live
    // connection holds nothing.
    int Espiar() const;

    // The socket's primitives, one file per system; each answers 0 or the layer's code
    // (through CodigoDoErro).
    //   Resolver:         the addresses of a name and a port, in the order to try.
    //   AbrirSoquete:     a socket for an address, not blocking.
    //   ConectarSoquete:  connects it, waiting until `prazo` (for ever when
    //                     `limiteMs` is 0 or below).
    //   FecharSoquete:    closes a socket that did not connect.
    //   PrepararConexao:  readies the connected socket (fHandle) for requests and waits.
    //   FecharConexao:    closes it and releases what the system kept beside it.
    //   EncerrarEnvio:    shuts its sending side.
    //   EnviarAgora:      sends what the socket takes now, without waiting; `enviados`
    //                     0 when it took nothing.
    //   AguardarEscrita:  waits up to `ms` until the socket takes data (10060 when not).
    //   ReceberAgora:     reads (or with `espiar`, peeks) what is there now, without
    //                     waiting: `lidos` 0 when nothing; 10054 when the peer closed.
    //   BytesNoSoquete:   bytes waiting to be read.
    static int Resolver(const QString& IP, const QString& Port, std::vector<TEndereco>& enderecos);
    static int AbrirSoquete(const TEndereco& endereco, qintptr& soquete);
    static int ConectarSoquete(qintptr soquete, const TEndereco& endereco, TRelogio::time_point prazo,
                               int limiteMs);
    static void FecharSoquete(qintptr soquete);
    void PrepararConexao();
    void FecharConexao();
    void EncerrarEnvio();
    int EnviarAgora(const char* dados, int n, int& enviados);
    int AguardarEscrita(int ms);
    int ReceberAgora(char* destino, int n, int& lidos, bool espiar) const;
    int BytesNoSoquete(int& quantos) const;

    // What the system needs beyond the socket (on Windows the event it signals).
    struct TNativo;

    qintptr fHandle = -1;
    std::unique_ptr<TNativo> fNativo;
    int fConnectionTimeout = 0;
};
