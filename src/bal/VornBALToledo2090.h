#pragma once
// TVornBALToledo2090: Toledo 2090 counter scales.  The request goes out without a
// purge; the reply packet holds several lines, and line 2 carries a fixed-width
// frame with a status letter for negative weight and overload.
#include "VornBALClass.h"

// The weight (or weight code) of a Toledo 2090 packet; a genuinely negative weight
// for status "r".  Raises EVornErro when the packet has no line 2.
double InterpretarToledo2090(const QByteArray& pacote, char separador);

class TVornBALToledo2090 : public TVornBALClass {
public:
    explicit TVornBALToledo2090(QObject* AOwner);

    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};
