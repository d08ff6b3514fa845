#pragma once
// TBlockSerial: the serial port layer.  One class on every system: its operations
// (BlockSerial.cpp) are written once over a few primitives of the port, and those hold
// the system calls, in BlockSerialLinux.cpp (termios2 + poll) and
// BlockSerialWindows.cpp (the DCB and overlapped reads), chosen by the build.
//
// Names: on Linux "COM" (any letter case) followed by a number n opens /dev/ttyS(n-1);
// the device prefix "\\.\" before such a name is accepted and dropped; any other name
// (a /dev/ path) is opened unchanged.  On Windows "COMn" opens "\\.\COMn", for any n.
//
// Access is exclusive: on Linux TIOCEXCL keeps other openers out, and
// flock(LOCK_EX|LOCK_NB) does so even for root, which TIOCEXCL does not stop; Windows
// opens a port for one program only.
//
// Error codes (LastError, and ESynaSerError "Communication error %d: %s" when
// RaiseExcept is set):
//   system code   open, settings, purge, modem-status queries, reads and writes, with
//                 the system's text.  Linux (errno): 2 the port does not exist, 13
//                 access denied, 16 the port is held by another program (also when the
//                 lock is held), 5 the line hung up (end of file on the port).  Windows
//                 (GetLastError): 2 the port does not exist, 5 held or denied, 109 the
//                 line hung up.
//   9994  "Instance not yet connected"   any operation on a port that is not open
//   9996  "Line too long"                a terminated read gathered 4096 bytes
//                                        without the terminator
//   9997  "Timeout during operation"     no byte within a read's time-out, or a
//                                        write not finished within DeadlockTimeout
//   9999  "Receive framing error"        line errors the driver counted during a
//   10000 "Receive Overrun Error"        transfer (when several, the later in this
//   10002 "Receive Parity Error"         list counts)
// Writing RTS or DTR never fails (pseudo-terminals refuse them: ENOTTY on Linux, 50
// under Wine); reading CTS or DSR records the system's error.
#include "BlockReader.h"

#include <QString>

#include <functional>
#include <memory>

struct TConfigSerial;

enum THookSerialReason { HR_SerialClose, HR_Connect, HR_CanRead, HR_ReadCount, HR_WriteCount, HR_Wait };

class TBlockSerial;
// Status hook: the port closed or opened (value: the device path), input became
// available while waiting, bytes read or written (value: the count), a bandwidth
// pause is about to start (value: milliseconds).
using THookSerialStatus =
    std::function<void(TBlockSerial* Sender, THookSerialReason Reason, const QString& Value)>;

class TBlockSerial : public TBlockReader {
public:
    static constexpr int ErroNaoConectado = 9994;
    static constexpr int ErroTempoEsgotado = 9997;
    static constexpr int ErroEnquadramento = 9999;
    static constexpr int ErroSobrecarga = 10000;
    static constexpr int ErroParidade = 10002;

    TBlockSerial();
    ~TBlockSerial() override;

    // The system path a port name opens.
    static QString CaminhoDaPorta(const QString& comport);
    // Opens and closes the port of `comport` without touching its lines or queues, so
    // that a session another program holds on it goes on unharmed: 0, or the error of
    // the open.
    static int Sondar(const QString& comport);

    int DeadlockTimeout() const { return fDeadlockTimeout; }
    void SetDeadlockTimeout(int ms) { fDeadlockTimeout = ms; }
    // The system's handle of the open port (a descriptor, a HANDLE), -1 when closed.
    qintptr Handle() const { return fHandle; }
    // The system path of the open port (or of the last attempt).
    QString Device() const { return fDevice; }

    // Opens the port exclusively for reading and writing; then RTS and DTR on and
    // both queues purged.
    void Connect(const QString& comport);
    // Parity: "N", "O", "E", "M", "S"; stop: 0 one, 1 one and a half, 2 two.  RTS is
    // held on unless hardware flow drives it; DTR is held on.
    void Config(int baud, int bits, char parity, int stop, bool softflow, bool hardflow);

    void SetRTS(bool valor);
    void SetDTR(bool valor);
    bool CTS();
    bool DSR();

    bool InstanceActive() const override { return fHandle != -1; }
    bool PortaFalhou() const override;
    std::unique_ptr<TVornVigia> Vigiar(std::function<void()> aviso) override;
    // Discards the driver's input and output queues and LineBuffer.
    void Purge() override;
    // Writes all `length` bytes (after the bandwidth pause) and returns the count.
    int SendBuffer(const char* buffer, int length);
    // When open: purge, RTS off, DTR off, release.  Always: not connected, LastError
    // 0.  Never raises.
    void CloseSocket();

    THookSerialStatus OnStatus;

    // From now until the program ends, SIGINT and SIGTERM first release the exclusive
    // claim of `porta` (when open) and then end the program as they would: on Linux the
    // claim belongs to the terminal and would outlive the program while another program
    // keeps the terminal open.  Null releases nothing.  Windows releases a port with
    // the program that held it: nothing to do there.
    static void SoltarNosSinais(const TBlockSerial* porta);

protected:
    int AguardarDados(int ms) override;
    int LerDisponivel(QByteArray& destino) override;
    int BytesNoDriver(int& quantos) override;
    int CodigoTempoEsgotado() const override { return ErroTempoEsgotado; }
    QString DescricaoErro(int codigo) const override;
    [[noreturn]] void Lancar(int codigo, const QString& descricao) const override;
    void AvisarPausa(int ms) override { Avisar(HR_Wait, QString::number(ms)); }

private:
    // The modem lines this end drives, and those it reads.
    enum class TLinhaSaida { RTS, DTR };
    enum class TLinhaEntrada { CTS, DSR };

    bool LerLinha(TLinhaEntrada linha);

    // The port's primitives, one file per system.  Each is called on an open port and
    // answers 0 or the system's code.
    //   AbrirPorta:    opens fDevice exclusively (fHandle) and readies what the system
    //                  keeps beside the handle; on failure fHandle stays -1.
    //   AplicarConfig: the line settings.
    //   DefinirLinha:  raises or drops RTS or DTR, never failing (see above).
    //   EstadoLinha:   whether CTS or DSR is on.
    //   EsvaziarFilas: discards the driver's input and output queues.
    //   Escrever:      writes the `length` bytes, waiting for room up to
    //                  DeadlockTimeout (then ErroTempoEsgotado); `enviados` counts
    //                  what went out, a failure included.
    //   FecharPorta:   releases the port; fHandle is cleared by the caller.
    //   ErroDeLinha:   the line error the driver counted since the last look, or 0.
    int AbrirPorta();
    int AplicarConfig(const TConfigSerial& config);
    void DefinirLinha(TLinhaSaida linha, bool valor);
    int EstadoLinha(TLinhaEntrada linha, bool& ligada);
    int EsvaziarFilas();
    int Escrever(const char* buffer, int length, int& enviados);
    void FecharPorta();
    int ErroDeLinha();
    void Avisar(THookSerialReason motivo, const QString& valor) {
        if (OnStatus) OnStatus(this, motivo, valor);
    }

    // What the system needs beyond the handle (line-error counts, an overlapped read).
    struct TNativo;

    qintptr fHandle = -1;
    std::unique_ptr<TNativo> fNativo;
    int fDeadlockTimeout = 30000;
    QString fDevice;
};
