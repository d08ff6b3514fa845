#pragma once
// TVornBALAFTS: the weight stands in bytes 2 to 8 of the reply, last character
// first.
#include "VornBALClass.h"

// Bytes 2 to 8, trimmed and read backwards, as a decimal number in whole units;
// fails when they are missing or blank.
VornTexto::TPeso InterpretarAFTS(QByteArrayView resposta, char separador);

// A well-formed reply: one byte, the seven of the weight, then only control bytes.
bool FormatoAFTS(QByteArrayView resposta);

class TVornBALAFTS : public TVornBALClass {
public:
    explicit TVornBALAFTS(QObject* AOwner);
};
