#pragma once
// TVornDevice: the port under the scale component.  It holds the port name and the
// serial line settings, derives the port kind from the name, and offers every kind
// the same operations: EnviaString, LeString, LeByte, Receber, Limpar, BytesParaLer.
#include "BlockSerial.h"
#include "TCPBlockSocket.h"
#include "VornDeviceTipos.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TVornInterrupcao;
class TVornPorta;
class TVornVigia;

class TVornDevice : public QObject {
    Q_OBJECT
public:
    explicit TVornDevice(QObject* AOwner = nullptr);
    ~TVornDevice() override;

    void SetDefaultValues();
    void Assign(const QObject* Source);

    // ---- line settings ----
    int Baud() const { return fsBaud; }
    void SetBaud(int valor);
    int Data() const { return fsData; }
    void SetData(int valor);
    TVornSerialParity Parity() const;
    void SetParity(TVornSerialParity valor);
    TVornSerialStop Stop() const;
    void SetStop(int valor); // takes any ordinal: out of range means one stop bit
    TVornHandShake HandShake() const { return fsHandShake; }
    void SetHandShake(TVornHandShake valor);
    bool HardFlow() const { return fsHardFlow; }
    void SetHardFlow(bool valor);
    bool SoftFlow() const { return fsSoftFlow; }
    void SetSoftFlow(bool valor);
    int MaxBandwidth() const;
    void SetMaxBandwidth(int valor);
    int SendBytesCount() const { return fsSendBytesCount; }
    void SetSendBytesCount(int valor) { fsSendBytesCount = valor; }
    int SendBytesInterval() const { return fsSendBytesInterval; }
    // 0 to 10000 ms: a longer pause after every piece would hold a send for hours.
    void SetSendBytesInterval(int valor);
    bool ProcessMessages() const { return fProcessMessages; }
    void SetProcessMessages(bool valor) { fProcessMessages = valor; }
    QChar ParityLetter() const { return fsParity; }

    // ---- port ----
    QString Porta() const { return fsPorta; }
    void SetPorta(const QString& valor);
    TVornDeviceType DeviceType() const { return fsDeviceType; }
    void SetDeviceType(TVornDeviceType valor);
    int TimeOut() const { return fsTimeOut; } // seconds
    void SetTimeOut(int valor);
    bool Ativo() const { return fsAtivo; }
    void SetAtivo(bool valor) { valor ? Ativar() : Desativar(); }
    QString ParamsString() const { return DeviceToString(true); }
    void SetParamsString(const QString& valor);
    // Once `interrupcao` is set, every serial and TCP wait for data ends at once as a
    // time-out (TBlockReader::SetInterrupcao); null for none, the default.
    void SetInterrupcao(const TVornInterrupcao* interrupcao);

    // ---- hooks ----
    // The status hook of the serial layer.
    THookSerialStatus OnStatus() const { return Serial->OnStatus; }
    void SetOnStatus(const THookSerialStatus& valor) { Serial->OnStatus = valor; }
    TVornDeviceHookEnviaString HookEnviaString;
    TVornDeviceHookLeString HookLeString;

    // ---- operations ----
    // Errors of the port layers (ESynaSerError on a serial port) pass through
    // unchanged, except that a failed activation closes the port first and a
    // deactivation never reports a close failure.
    void Ativar();
    // On a serial port, waits for the handshake line (EmLinha, up to six seconds)
    // before closing; a line that cannot be read ends the wait at once.
    void Desativar();
    // Sends in pieces of SendBytesCount bytes (all at once when not above 0), pausing
    // SendBytesInterval ms after each; ten writes in a row that send nothing raise
    // "Erro ao enviar dados para a porta: <Porta>".
    void EnviaString(const QByteArray& AString);
    void EnviaByte(uint8_t AByte); // the byte goes out unchanged
    // By count (NumBytes > 0), by terminator, or the first bytes that arrive.  A
    // time-out of 0 waits TimeOut seconds.  A time-out raises, never returns empty.
    QByteArray LeString(int ATimeOut, int NumBytes, const QByteArray& Terminador);
    uint8_t LeByte(int ATimeOut);
    // A listener's read, where silence is no failure: what there is within `ms` ms,
    // that is the bytes held from an earlier read, else those already waiting, else the
    // first bytes that arrive before the deadline (one deadline from the call's start;
    // below 1 it waits nothing, 0 is not TimeOut).  Empty means nothing came: silence, or
    // the interruption (SetInterrupcao).  A port that failed (hang-up, end of file,
    // TCP close or reset, I/O or line error, not open) raises the port layer's error,
    // never gives empty; bytes that came before the failure are returned first.  A hook
    // port gives what its function fills in within `ms`; the kinds that read nothing
    // give empty.
    QByteArray Receber(int ms);
    void Limpar();
    int BytesParaLer();
    // lTimeOut seconds (at least 1): the port is open and its handshake line is up.
    bool EmLinha(int lTimeOut);
    // A watch of the open serial or TCP port on the calling thread's event loop: `aviso`
    // runs when bytes arrive, and on every turn once the port has failed (TVornVigia).
    // Null for the other kinds and while inactive.  The watch ends before Desativar.
    std::unique_ptr<TVornVigia> Vigiar(std::function<void()> aviso);
    // The open serial or TCP port has failed (hang-up, end of file, I/O error, TCP
    // reset or close) and can only be closed; false while it works or is closed.
    bool PortaFalhou() const;
    QString DeviceToString(bool OnlyException) const;

    bool IsSerialPort() const { return fsDeviceType == dtSerial; }
    bool IsParallelPort() const { return fsDeviceType == dtParallel; }
    bool IsTXTFilePort() const { return fsDeviceType == dtFile; }
    bool IsDLLPort() const { return fsDeviceType == dtHook; }
    bool IsTCPPort() const { return fsDeviceType == dtTCP; }
    bool IsRawPort() const { return fsDeviceType == dtRawPrinter; }

    // The kind a port name selects on this system (TipoDaPorta, VornPortas.h).
    TVornDeviceType DeduzirTipoPorta(const QString& APorta) const;
    static void AcharPortasSeriais(QStringList& AStringList, int UltimaPorta);
    void ImprimePos(int Linha, int Coluna, const QByteArray& AString);
    void Eject();

    // The serial and socket layers, owned by the device.
    std::unique_ptr<TBlockSerial> Serial;
    std::unique_ptr<TTCPBlockSocket> Socket;
    QPoint PosImp; // x = line, y = column

private:
    void AplicarConfiguracao();
    // TimeOut in milliseconds (capped, so a huge TimeOut cannot overflow).
    int TimeOutMs() const;
    // The object of the current kind.
    TVornPorta& PortaAtual() const;
    // A read time-out of 0 means TimeOut seconds.
    int TempoDeLeitura(int ATimeOut) const { return ATimeOut == 0 ? TimeOutMs() : ATimeOut; }

    bool fsHardFlow = false;
    bool fsSoftFlow = false;
    QChar fsParity = QLatin1Char('N');
    int fsData = 8;
    int fsBaud = 9600;
    int fsStop = 0;
    QString fsPorta;
    TVornDeviceType fsDeviceType = dtFile;
    int fsTimeOut = 3;
    bool fsAtivo = false;
    TVornHandShake fsHandShake = hsNenhum;
    int fsSendBytesCount = 0;
    int fsSendBytesInterval = 0;
    bool fProcessMessages = true;
    // One object per kind of port, indexed by TVornDeviceType.
    std::unique_ptr<TVornPorta> fPortas[dtHook + 1];
};
