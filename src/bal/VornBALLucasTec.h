#pragma once
// TVornBALLucasTec: lines ended by CR carrying "<net> kg L", "<tare> kg T" and
// "<gross> kg B ".  One request, four lines read; the weight counts only when the
// last three lines agree (the counts live in the model's row).
#include "VornBALClass.h"

// The mark of a line that carries the gross weight, without which a line gives no
// weight.
inline constexpr char MarcaLucasTec[] = "kg B ";

// One line: the net weight when above 0, else the gross; -2 when the tare exceeds
// the gross; 0 (the field not read) without the mark or a gross that converts.
// Never fails.
VornTexto::TPeso InterpretarLucasTec(QByteArrayView resposta, char separador);

class TVornBALLucasTec : public TVornBALClass {
public:
    explicit TVornBALLucasTec(QObject* AOwner);
};
