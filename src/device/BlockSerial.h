#pragma once
// TBlockSerial: the serial port layer on POSIX termios2 + poll().
//
// Names: "COM" (any letter case) followed by a number n opens /dev/ttyS(n-1); the
// device prefix "\\.\" before such a name is accepted and dropped; any other name
// (a /dev/ path) is opened unchanged.
//
// Access is exclusive: TIOCEXCL keeps other openers out, and flock(LOCK_EX|LOCK_NB)
// does so even for root, which TIOCEXCL does not stop.
//
// Error codes (LastError, and ESynaSerError "Communication error %d: %s" when
// RaiseExcept is set):
//   system errno  open, settings, purge, modem-status queries, reads and writes, with
//                 the system's text: 2 the port does not exist, 13 access denied,
//                 16 the port is held by another program (also when the lock is held),
//                 5 the line hung up (end of file on the port)
//   9994  "Instance not yet connected"   any operation on a port that is not open
//   9996  "Line too long"                a terminated read gathered 4096 bytes
//                                        without the terminator
//   9997  "Timeout during operation"     no byte within a read's time-out, or a
//                                        write not finished within DeadlockTimeout
//   9999  "Receive framing error"        line errors the driver counted during a
//   10000 "Receive Overrun Error"        transfer (when several, the later in this
//   10002 "Receive Parity Error"         list counts)
// Writing RTS or DTR never fails (pseudo-terminals refuse them with ENOTTY); reading
// CTS or DSR records the system's error.
#include "BlockReader.h"

#include <QString>

#include <functional>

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

    TBlockSerial() = default;
    ~TBlockSerial() override;

    // The system path a port name opens.
    static QString CaminhoDaPorta(const QString& comport);

    int DeadlockTimeout() const { return fDeadlockTimeout; }
    void SetDeadlockTimeout(int ms) { fDeadlockTimeout = ms; }
    int Handle() const override { return fHandle; }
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

    bool InstanceActive() const override { return fHandle >= 0; }
    // Discards the driver's input and output queues and LineBuffer.
    void Purge() override;
    // Writes all `length` bytes (after the bandwidth pause) and returns the count.
    int SendBuffer(const char* buffer, int length);
    // When open: purge, RTS off, DTR off, release.  Always: not connected, LastError
    // 0.  Never raises.
    void CloseSocket();

    THookSerialStatus OnStatus;

protected:
    int AguardarDados(int ms) override;
    int LerDisponivel(QByteArray& destino) override;
    int BytesNoDriver(int& quantos) override;
    int CodigoTempoEsgotado() const override { return ErroTempoEsgotado; }
    QString DescricaoErro(int codigo) const override;
    [[noreturn]] void Lancar(int codigo, const QString& descricao) const override;
    void AvisarPausa(int ms) override { Avisar(HR_Wait, QString::number(ms)); }

private:
    void DefinirLinha(int linha, bool valor);
    bool LerLinha(int linha);
    // The line error counted by the driver since the last look, or 0.
    int ErroDeLinha();
    void Avisar(THookSerialReason motivo, const QString& valor);

    int fHandle = -1;
    int fDeadlockTimeout = 30000;
    QString fDevice;
    bool fComContadores = false;                        // the driver counts line errors (ptys do not)
    int fQuadros = 0, fSobrecargas = 0, fParidades = 0; // the driver's counts at the last look
};
