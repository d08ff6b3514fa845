#pragma once
// TVornBALSaturno: the number ends at a status letter (E, else O) and its digits
// may come with the high bit set (B0h..B9h).
#include "VornBALClass.h"

// The text before the first E (or, without any E, the first O), letters found
// without regard to case, as a decimal number with the system's own decimal mark.
VornTexto::TPeso InterpretarSaturno(QByteArrayView resposta, char separador);

// A well-formed reply: the weight, a status letter E (or O), then only control bytes.
bool FormatoSaturno(QByteArrayView resposta);

class TVornBALSaturno : public TVornBALClass {
public:
    explicit TVornBALSaturno(QObject* AOwner);
};
