#pragma once
// TVornBALAFTS: the weight stands in bytes 2 to 8 of the reply, last character
// first.
#include "VornBALClass.h"

// Bytes 2 to 8, trimmed and read backwards, as a decimal number in whole units;
// fails when they are missing or blank.  A weight above zero followed by the sign
// byte "-" (byte 9) is below zero: the negative code -2.
VornTexto::TPeso InterpretarAFTS(QByteArrayView resposta, char separador);

// A well-formed reply: one byte, the seven of the weight, one sign byte ("0" or "-")
// or none, then only control bytes.
bool FormatoAFTS(QByteArrayView resposta);

class TVornBALAFTS : public TVornBALClass {
public:
    explicit TVornBALAFTS(QObject* AOwner);
};
