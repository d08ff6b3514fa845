#pragma once
// TVornBALRinnert: the weight is the seven bytes after "+", optionally closed by
// ETX; a reading asks again while the scale reports an unstable weight.
#include "VornBALClass.h"

// The field after the first "+", a final ETX dropped, used as it stands; raises
// EVornErro when a field that does not convert is blank.
double InterpretarRinnert(const QByteArray& resposta, char separador);

class TVornBALRinnert : public TVornBALClass {
public:
    explicit TVornBALRinnert(QObject* AOwner);

    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};
