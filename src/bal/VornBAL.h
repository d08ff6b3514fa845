#pragma once
// TVornBAL: the scale component.  Owns the device, the monitor timer and exactly one
// model object chosen by Modelo; reads on demand (LePeso) or by monitoring.
#include "VornBALModelo.h"
#include "VornBase.h"
#include "VornDeviceTipos.h"
#include "VornLeitura.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QTimer;
class TVornDevice;
class TVornBALClass;
class TVornInterrupcao;
class TVornVigia;

using TVornBALLePeso = std::function<void(double Peso, QByteArray Resposta)>;

class TVornBAL : public TVornComponent {
    Q_OBJECT
public:
    explicit TVornBAL(QObject* AOwner = nullptr);
    ~TVornBAL() override;

    TVornBALModelo Modelo() const { return fsModelo; }
    void SetModelo(TVornBALModelo valor);
    QString Porta() const;
    void SetPorta(const QString& valor);
    int Intervalo() const { return fsIntervalo; }
    void SetIntervalo(int valor);
    bool MonitorarBalanca() const { return fsMonitorarBalanca; }
    void SetMonitorarBalanca(bool valor);
    QString ArqLOG() const;
    void SetArqLOG(const QString& valor);
    int PosIni() const;
    void SetPosIni(int valor);
    int PosFim() const;
    void SetPosFim(int valor);
    TVornDevice* Device() const { return fsDevice; }
    TVornBALLePeso OnLePeso;

    double UltimoPesoLido() const;
    QByteArray UltimaResposta() const;
    // The bytes of the last reading as a record carries them: UltimaResposta, or all
    // the lines of a model that reads several.
    QByteArray RespostaDaLeitura() const;
    bool Ativo() const { return fsAtivo; }
    void SetAtivo(bool valor) { valor ? Ativar() : Desativar(); }
    TVornBALClass* BAL() const { return fsBAL.get(); }
    QString ModeloStr() const;

    void Ativar();
    void Desativar();
    double LePeso(int MillisecTimeOut);
    void SolicitarPeso();
    virtual double InterpretarRepostaPeso(const QByteArray& aResposta);
    // LePeso as its record: the reading of scale `balanca`, numbered `seq`, judged by
    // the read itself (the reply's frame shape and weight field).  Raises what LePeso
    // raises.
    TVornLeitura LeLeitura(int MillisecTimeOut, const QString& balanca, quint64 seq);
    // A frame that came by other means, read as the model reads a reply (see
    // TVornBALClass::LerQuadroChegado), as its record at `momento`.
    TVornLeitura LerQuadroChegado(const QByteArray& quadro, const QString& balanca, quint64 seq,
                                  const QDateTime& momento);

    // ---- the port, for a program that watches it itself (the service) ----
    // The line settings as the device's parameter string ("BAUD=9600 PARITY=E ..."),
    // starting from the defaults; a value out of range raises EVornErro and leaves the
    // settings as they were.  Set before Ativar.
    void SetParamsString(const QString& params);
    // The kind of port the name last set selects (dtSerial, dtTCP, a file ...).
    TVornDeviceType TipoPorta() const;
    // Once `interrupcao` is set, every wait of a read on a serial or TCP port ends at
    // once as a time-out, so a program that is stopping never waits out a silent scale;
    // null (the default) for none.  Never raises.
    void SetInterrupcao(const TVornInterrupcao* interrupcao);
    // A watch of the open serial or TCP port on the calling thread's event loop:
    // `aviso` runs when bytes arrive, and on every turn once the port has failed (see
    // TVornVigia; one thread may watch many ports).  Null for the other kinds and while
    // inactive.  The watch ends before the port closes.  Never raises.
    std::unique_ptr<TVornVigia> VigiarPorta(std::function<void()> aviso);
    // The open serial or TCP port has failed (hang-up, end of file, I/O error, TCP reset
    // or close) and can only be closed; false while it works or is closed.  Never raises.
    bool PortaFalhou() const;
    // Drops the bytes that came unasked, so that the next request reads its own answer.
    // On a serial port raises the serial error (not open, or the flush refused).
    void DescartarPendentes();
    // What has arrived at the port, without waiting, for a port found readable: empty
    // when nothing has; raises the port layer's error when the port has failed.
    QByteArray LerChegados();

protected:
    virtual void TratarTimer(QObject* Sender);

private:
    void AplicarIntervalo(int valor);
    bool HaBytesParaLer();

    TVornDevice* fsDevice = nullptr; // child QObject: freed with the component
    QTimer* fsTimer = nullptr;
    bool fsAtivo = false;
    TVornBALModelo fsModelo = balNenhum;
    std::unique_ptr<TVornBALClass> fsBAL;
    bool fsMonitorarBalanca = false;
    int fsIntervalo = 200;
};
