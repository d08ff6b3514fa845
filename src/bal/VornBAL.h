#pragma once
// TVornBAL: the scale component.  Owns the device, the monitor timer and exactly one
// model object chosen by Modelo; reads on demand (LePeso) or by monitoring.
#include "VornBALModelo.h"
#include "VornBase.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QTimer;
class TVornDevice;
class TVornBALClass;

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
    // A reading of a frame that came by other means (see TVornBALClass::LerQuadro).
    double LerQuadro(const QByteArray& quadro);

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
