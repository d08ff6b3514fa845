#pragma once
// TVornBALLucasTec: lines ended by CR carrying "<net> kg L", "<tare> kg T" and
// "<gross> kg B ".  One request, four lines read; the weight counts only when the
// last three lines agree (the counts live in the model's row).
#include "VornBALClass.h"

// One line: the net weight when above 0, else the gross; -2 when the tare exceeds
// the gross; 0 without "kg B ".  Never fails.
VornTexto::TPeso InterpretarLucasTec(QByteArrayView resposta, char separador);

class TVornBALLucasTec : public TVornBALClass {
public:
    explicit TVornBALLucasTec(QObject* AOwner);
};
