#pragma once
// TVornBALRinnert: the weight is the seven bytes after "+", optionally closed by
// ETX; a reading asks again while the scale reports an unstable weight.
#include "VornBALClass.h"

// The field after the first "+", a final ETX dropped, used as it stands; fails when
// a field that does not convert is blank.
VornTexto::TPeso InterpretarRinnert(QByteArrayView resposta, char separador);

// A well-formed reply: "+" and the seven bytes of the weight, an ETX closing or
// following them.
bool FormatoRinnert(QByteArrayView resposta);

class TVornBALRinnert : public TVornBALClass {
public:
    explicit TVornBALRinnert(QObject* AOwner);
};
