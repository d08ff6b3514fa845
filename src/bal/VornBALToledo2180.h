#pragma once
// TVornBALToledo2180: Toledo 2180 counter scales.  Five CR-terminated lines are read
// in a row and the weight counts only when the last three agree (the counts live in
// the model's row); each line carries the weight after a backquote with one implied
// decimal.
#include "VornBALClass.h"

// The mark of a line that carries a weight: the weight follows it.
inline constexpr char MarcaToledo2180[] = "`";

// The weight of one Toledo 2180 line (CR removed): -1 without the mark, 0 (the
// field not read) when the piece after it is no number.  Never fails.
VornTexto::TPeso InterpretarToledo2180(QByteArrayView linha, char separador);

class TVornBALToledo2180 : public TVornBALClass {
public:
    explicit TVornBALToledo2180(QObject* AOwner);
};
