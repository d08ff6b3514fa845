#pragma once
// TVornBALMuller: the weight is the seven bytes after "+"; closed by ETX it keeps
// its decimal mark, otherwise only its digits count.  A reading asks again while
// the scale reports an unstable weight.
#include "VornBALClass.h"

// The field after the first "+": a final ETX dropped, or else reduced to its digits;
// fails when a field that does not convert is blank.
VornTexto::TPeso InterpretarMuller(QByteArrayView resposta, char separador);

// A well-formed reply: "+" and the seven bytes of the weight, an ETX closing them
// or following a field of digits and blanks.
bool FormatoMuller(QByteArrayView resposta);

class TVornBALMuller : public TVornBALClass {
public:
    explicit TVornBALMuller(QObject* AOwner);
};
