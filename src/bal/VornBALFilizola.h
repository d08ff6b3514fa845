#pragma once
// TVornBALFilizola: Filizola scales.  The weight stands between STX and ETX; the
// request is repeated while the scale reports an unstable weight.
#include "VornBALClass.h"

// The weight (or weight code) of a Filizola reply.  Raises EVornErro when the text
// between the frame bytes holds only blanks and control bytes.
double InterpretarFilizola(const QByteArray& resposta, char separador);

class TVornBALFilizola : public TVornBALClass {
public:
    explicit TVornBALFilizola(QObject* AOwner);

    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};
