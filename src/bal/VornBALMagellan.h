#pragma once
// TVornBALMagellan: Magellan scales.  Asked with "W"; the reply is a long
// fixed-position frame with a status byte, or a short one with the weight after STX
// up to ETX or CR.
#include "VornBALClass.h"

// The weight (or weight code) of a Magellan reply.  Only "." reads as the decimal
// separator here; a "," stays as it came.  Never raises.
double InterpretarMagellan(const QByteArray& resposta, char separador, TEstadoModelo& estado);

class TVornBALMagellan : public TVornBALClass {
public:
    explicit TVornBALMagellan(QObject* AOwner);

    double InterpretarRepostaPeso(const QByteArray& aResposta) override;

    int Decimais() const { return fpEstado.Decimais; }

protected:
    TEstadoModelo fpEstado; // the divisor (fpDecimais)
};
