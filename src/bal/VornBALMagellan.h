#pragma once
// TVornBALMagellan: Magellan scales.  Asked with "W"; the reply is a long
// fixed-position frame with a status byte, or a short one with the weight after STX
// up to ETX or CR.
#include "VornBALClass.h"

// The weight (or weight code) of a Magellan reply; `estado` keeps the divisor, 100
// for good once a long frame's status bit 3 was seen.  Only "." reads as the decimal
// separator here; a "," stays as it came.  Never fails.
VornTexto::TPeso InterpretarMagellan(QByteArrayView resposta, char separador, TEstadoModelo& estado);

// A well-formed reply: long, 22 bytes from STX to CR at fixed places; short, STX, the
// weight, ETX or CR.
bool FormatoMagellan(QByteArrayView resposta);

class TVornBALMagellan : public TVornBALClass {
public:
    explicit TVornBALMagellan(QObject* AOwner);

    int Decimais() const { return fpEstado.Decimais; }
};
