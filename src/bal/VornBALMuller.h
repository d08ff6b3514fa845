#pragma once
// TVornBALMuller: the weight is the seven bytes after "+"; closed by ETX it keeps
// its decimal mark, otherwise only its digits count.  A reading asks again while
// the scale reports an unstable weight.
#include "VornBALClass.h"

// The field after the first "+": a final ETX dropped, or else reduced to its digits;
// raises EVornErro when a field that does not convert is blank.
double InterpretarMuller(const QByteArray& resposta, char separador);

class TVornBALMuller : public TVornBALClass {
public:
    explicit TVornBALMuller(QObject* AOwner);

    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};
