#pragma once
// TVornBALMagellan: Magellan scales.  Asked with "W"; the reply is a long
// fixed-position frame with a status byte, or a short one with the weight after STX
// up to ETX or CR.
#include "VornBALClass.h"

#include <QByteArray>

// What one Magellan reading leaves for the next: the divisor of a weight text
// without decimal separator (100 for good once a long frame's status bit 3 is set).
struct TEstadoMagellan {
    int Decimais = 1000;
};

// The weight (or weight code) of a Magellan reply.  Only "." reads as the decimal
// separator here; a "," stays as it came.  Never raises.
double InterpretarMagellan(const QByteArray& resposta, char separador, TEstadoMagellan& estado);

class TVornBALMagellan : public TVornBALClass {
public:
    explicit TVornBALMagellan(QObject* AOwner);

    void SolicitarPeso() override;
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;

    int Decimais() const { return fpEstado.Decimais; }

protected:
    TEstadoMagellan fpEstado; // the divisor (fpDecimais)
};
