#pragma once
// TVornBALUrano: Urano scales.  Text replies "PESO: 1,250kg"; a blank two places
// before "PESO" marks an unstable weight and a "-" in the sign place a negative
// one.  The request is repeated while the weight is unstable.
#include "VornBALClass.h"

// The weight (or weight code) of an Urano reply.  Raises EVornErro when the weight
// piece holds only blanks and control bytes.
double InterpretarUrano(const QByteArray& resposta, char separador);

class TVornBALUrano : public TVornBALClass {
public:
    explicit TVornBALUrano(QObject* AOwner);

    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};
