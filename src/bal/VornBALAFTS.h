#pragma once
// TVornBALAFTS: the weight stands in bytes 2 to 8 of the reply, last character
// first.
#include "VornBALClass.h"

// Bytes 2 to 8, trimmed and read backwards, as a decimal number in whole units;
// raises EVornErro when they are missing or blank.
double InterpretarAFTS(const QByteArray& resposta, char separador);

class TVornBALAFTS : public TVornBALClass {
public:
    explicit TVornBALAFTS(QObject* AOwner);

    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};
