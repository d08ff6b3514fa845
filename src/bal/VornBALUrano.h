#pragma once
// TVornBALUrano: Urano scales.  Text replies "PESO: 1,250kg"; a blank two places
// before "PESO" marks an unstable weight and a "-" in the sign place a negative
// one.  The request is repeated while the weight is unstable.
#include "VornBALClass.h"

// The weight (or weight code) of an Urano reply.  Fails when the weight piece holds
// only blanks and control bytes.
VornTexto::TPeso InterpretarUrano(QByteArrayView resposta, char separador);

// A well-formed reply: "PESO", a colon (or "N0"), the weight and "kg", then only
// control bytes.
bool FormatoUrano(QByteArrayView resposta);

class TVornBALUrano : public TVornBALClass {
public:
    explicit TVornBALUrano(QObject* AOwner);
};
