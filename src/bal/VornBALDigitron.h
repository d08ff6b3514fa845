#pragma once
// TVornBALDigitron: the weight stands in bytes 2 to 8 of the reply; without a
// decimal mark it counts hundredths.
#include "VornBALClass.h"

// Bytes 2 to 8, trimmed: a decimal number, or a whole number of hundredths; raises
// EVornErro when they are missing or blank.
double InterpretarDigitron(const QByteArray& resposta, char separador);

class TVornBALDigitron : public TVornBALClass {
public:
    explicit TVornBALDigitron(QObject* AOwner);

    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};
