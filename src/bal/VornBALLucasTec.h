#pragma once
// TVornBALLucasTec: lines ended by CR carrying "<net> kg L", "<tare> kg T" and
// "<gross> kg B ".  One request, four lines read; the weight counts only when the
// last three lines agree.
#include "VornBALClass.h"

// One line: the net weight when above 0, else the gross; -2 when the tare exceeds
// the gross; 0 without "kg B ".
double InterpretarLucasTec(const QByteArray& resposta, char separador);

class TVornBALLucasTec : public TVornBALClass {
public:
    explicit TVornBALLucasTec(QObject* AOwner);

    double InterpretarRepostaPeso(const QByteArray& aResposta) override;

protected:
    double LerPeso(int MillisecTimeOut) override;
};
