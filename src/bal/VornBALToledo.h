#pragma once
// TVornBALToledo: Toledo scales.  The reply's shape tells one of four layouts (A, B,
// C, Eth); the layout last recognised is shown in every result line, and a layout A
// status bit switches the implied decimals to two for the life of the object.
#include "VornBALClass.h"

// The weight (or weight code) of a Toledo reply.  Updates `estado` as the layout
// readers do, also when it raises afterwards.  A layout Eth reply is cut to its frame
// from STX up to the ETX; the cut goes to `respostaEth` when given.  Raises EVornErro
// when a non-empty reply leaves an empty weight text.
double InterpretarToledo(const QByteArray& resposta, char separador, TEstadoModelo& estado,
                         QByteArray* respostaEth = nullptr);

class TVornBALToledo : public TVornBALClass {
public:
    explicit TVornBALToledo(QObject* AOwner);

    void LeSerial(int MillisecTimeOut) override;
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;

    QByteArray Protocolo() const { return fpEstado.Protocolo; }
    int Decimais() const { return fpEstado.Decimais; }

protected:
    TEstadoModelo fpEstado; // the protocol name (fpProtocolo) and divisor (fpDecimais)
};
