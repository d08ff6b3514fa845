#pragma once
// TVornBALDigitron: the weight stands in bytes 2 to 8 of the reply; without a
// decimal mark it counts hundredths.
#include "VornBALClass.h"

// Bytes 2 to 8, trimmed: a decimal number, or a whole number of hundredths; fails
// when they are missing or blank.
VornTexto::TPeso InterpretarDigitron(QByteArrayView resposta, char separador);

// A well-formed reply: one byte, the seven of the weight, then only control bytes.
bool FormatoDigitron(QByteArrayView resposta);

class TVornBALDigitron : public TVornBALClass {
public:
    explicit TVornBALDigitron(QObject* AOwner);
};
