#pragma once
// TVornBALMagna: Magna scales.  Asked with "P"; the reply is a text line ending in
// LF with the weight between a blank and the unit's "k".
#include "VornBALClass.h"

// The weight (or weight code) of a Magna reply.  Raises EVornErro when the weight
// piece holds only blanks and control bytes.
double InterpretarMagna(const QByteArray& resposta, char separador);

class TVornBALMagna : public TVornBALClass {
public:
    explicit TVornBALMagna(QObject* AOwner);

    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};
