#pragma once
// TBlockReader: the buffered reader shared by the serial and the TCP layers.
//
// It owns `LineBuffer` (bytes received beyond what a counted, terminated or
// single-byte read returned; the next read returns them first) and builds every
// read on a few primitives that each layer supplies:
//   - AguardarDados(ms):    wait up to ms for the first byte, never a sleep, ending
//                           at once as a time-out when the interruption is set;
//   - LerDisponivel(bytes): read what the driver holds now, never waiting;
//   - BytesNoDriver(n):     bytes waiting in the driver;
//   - InstanceActive():     connected?
// and each says on its own whether the open port has failed (PortaFalhou) and watches
// it for an event loop (Vigiar).  The reader knows no descriptor: the layers wait on
// their port and the interruption (TVornInterrupcao) the way their system does.
// Each primitive answers 0 or the error code to record; CodigoTempoEsgotado() is the
// code of a wait that ended without data.  The layer owns its codes:
// the serial layer answers 9997 for a wait that ends without data and 9994 when not
// connected, raising ESynaSerError; the TCP layer answers 10060 for a wait without
// data and 10054 when the peer closed the connection, raising ESynapseError.  The
// base only records the code and, with RaiseExcept, calls Lancar() at the end of the
// operation, so each layer raises its own exception class with its own texts.
//
// Errors follow one rule: every public operation clears LastError first; a failure
// records its code; with RaiseExcept true the operation raises at its end, otherwise
// it returns (an empty result, 0) and leaves the code in LastError.  A failure
// inside a counted or terminated read drops what that call gathered.
//
// A time-out is one deadline for the whole call, counted from its start: a counted or
// terminated read that is still short of its count or terminator then fails however
// steadily bytes keep coming (a scale dripping bytes, a line at the wrong speed).
// Bytes already waiting are still taken at the deadline.  A negative time-out waits
// nothing.
//
// The bandwidth limit (bytes per second, 0 = none) keeps separate clocks for sending
// and receiving: before a transfer the layer waits until the earliest time the
// previous transfer in that direction allowed, then moves that time to now + n / L.
#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class TVornInterrupcao;
class TVornVigia;

class TBlockReader {
public:
    // A terminated read that gathers this many bytes without the terminator fails
    // with ErroLinhaLonga instead of waiting for ever: a device at the wrong baud rate
    // never sends the terminator.  Every layer describes the code as "Line too long".
    static constexpr int LimiteLinha = 4096;
    static constexpr int ErroLinhaLonga = 9996;

    TBlockReader() = default;
    virtual ~TBlockReader() = default;
    TBlockReader(const TBlockReader&) = delete;
    TBlockReader& operator=(const TBlockReader&) = delete;

    bool RaiseExcept() const { return fRaiseExcept; }
    void SetRaiseExcept(bool valor) { fRaiseExcept = valor; }
    int LastError() const { return fLastError; }
    QString LastErrorDesc() const { return DescricaoErro(fLastError); }
    const QByteArray& LineBuffer() const { return fLineBuffer; }

    // LineBuffer when it holds bytes (all of them); else what the driver holds; else
    // what is present once the first byte arrives within `Timeout` ms.
    QByteArray RecvPacket(int Timeout);
    // RecvPacket where silence is no failure: a wait that ends without data (at the
    // deadline, or at the interruption) returns empty and leaves LastError 0.  Every
    // other failure (a hang-up, a reset, an I/O or line error) is recorded and, with
    // RaiseExcept, raised, as by RecvPacket; so an empty result with LastError 0 always
    // means that nothing came.
    QByteArray Receber(int Timeout);
    // Receber(0) for a port whose watch said bytes arrived: LineBuffer, else one read
    // of what is there, with no wait and no check before it; only a read that fails
    // (nothing there, or a failed port) is followed by Receber(0)'s checks.
    QByteArray ReceberChegados();
    // Exactly `Length` bytes (empty when Length < 1); the surplus stays in LineBuffer.
    QByteArray RecvBufferStr(int Length, int Timeout);
    // The bytes before the first `Terminator` (dropped); what follows stays in
    // LineBuffer.  An empty terminator gives an empty result at once.
    QByteArray RecvTerminated(int Timeout, const QByteArray& Terminator);
    // One byte, from LineBuffer (filled by one packet when empty); 0 on failure.
    uint8_t RecvByte(int Timeout);
    // LineBuffer's length when it holds bytes, else the bytes waiting in the driver.
    int WaitingDataEx();

    virtual bool InstanceActive() const = 0;
    // The open port has failed: hung up, closed or reset by the peer, in error, or at
    // the end of its stream (readable with nothing to read, LineBuffer empty).  Asks the
    // system without waiting and without reading; false while the port works and when
    // it is closed.
    virtual bool PortaFalhou() const = 0;
    // A watch of the open port on the calling thread's event loop (TVornVigia); null
    // when the port is closed.
    virtual std::unique_ptr<TVornVigia> Vigiar(std::function<void()> aviso) = 0;
    // Discards pending input (LineBuffer included) the way the layer can.
    virtual void Purge() = 0;

    // Once `interrupcao` is set, every wait for data ends at once as a time-out: a
    // program that is stopping does not wait out a silent device.  None (null) by
    // default; the interruption outlives the reader's waits.
    void SetInterrupcao(const TVornInterrupcao* interrupcao) { fInterrupcao = interrupcao; }

    void SetMaxBandwidth(int valor) {
        fMaxSendBandwidth = valor;
        fMaxRecvBandwidth = valor;
    }
    int MaxSendBandwidth() const { return fMaxSendBandwidth; }
    int MaxRecvBandwidth() const { return fMaxRecvBandwidth; }

protected:
    using TRelogio = std::chrono::steady_clock;

    virtual int AguardarDados(int ms) = 0;
    virtual int LerDisponivel(QByteArray& destino) = 0;
    virtual int BytesNoDriver(int& quantos) = 0;
    virtual int CodigoTempoEsgotado() const = 0;
    // The layer's description of a code, and its exception class.
    virtual QString DescricaoErro(int codigo) const = 0;
    [[noreturn]] virtual void Lancar(int codigo, const QString& descricao) const = 0;
    // Called before a bandwidth pause of `ms` milliseconds (the layer's status hook).
    virtual void AvisarPausa(int ms) = 0;

    const TVornInterrupcao* Interrupcao() const { return fInterrupcao; }
    // Records the code of the operation in progress (0 clears it).
    void DefinirErro(int codigo) { fLastError = codigo; }
    // End of a public operation: raises the recorded error when RaiseExcept is set.
    void VerificarErro() const;
    // The bandwidth pause before a transfer, and the clock moved after it.
    void EsperarBanda(bool envio);
    void RegistrarTransferencia(bool envio, qsizetype bytes);
    void DescartarLineBuffer() { fLineBuffer.clear(); }

private:
    // The deadline of a call given `Timeout` ms, from now.
    static TRelogio::time_point Prazo(int Timeout);
    // RecvPacket without the final check, waiting until `limite` at most: records the
    // error, returns empty on failure.
    QByteArray ReceberPacote(TRelogio::time_point limite);
    // One read of what the driver holds, after the bandwidth pause: the layer's code.
    int LerAgora(QByteArray& pacote);

    bool fRaiseExcept = false;
    const TVornInterrupcao* fInterrupcao = nullptr;
    int fLastError = 0;
    QByteArray fLineBuffer;
    int fMaxSendBandwidth = 0;
    int fMaxRecvBandwidth = 0;
    TRelogio::time_point fProximoEnvio{};
    TRelogio::time_point fProximaRecepcao{};
};
