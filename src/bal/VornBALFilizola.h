#pragma once
// TVornBALFilizola: Filizola scales.  The weight stands between STX and ETX; the
// request is repeated while the scale reports an unstable weight.
#include "VornBALClass.h"

// The weight (or weight code) of a Filizola reply.  Fails when the text between the
// frame bytes holds only blanks and control bytes.
VornTexto::TPeso InterpretarFilizola(QByteArrayView resposta, char separador);

// A well-formed frame: STX, the weight, ETX.
bool FormatoFilizola(QByteArrayView resposta);

class TVornBALFilizola : public TVornBALClass {
public:
    explicit TVornBALFilizola(QObject* AOwner);
};
