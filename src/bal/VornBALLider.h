#pragma once
// TVornBALLider: the scale streams frames SOH, weight text, status letter (E stable,
// I unstable), STX; nothing is ever requested.  A reading waits, only reading, until
// a frame is stable or the time is up.
#include "VornBALClass.h"

// 1-based position of the last occurrence of `procurado` in `texto`, ASCII letters
// compared without regard to case; 0 when there is none (an empty `procurado` is
// never found).
int UltimaPosicaoTexto(QByteArrayView procurado, QByteArrayView texto);

// The last stable frame of the reply (the last unstable one when none is stable):
// its weight, -1 for I, 0 for anything that is no readable frame.  Never fails.
VornTexto::TPeso InterpretarLider(QByteArrayView resposta, char separador);

// A well-formed reply: SOH, the weight, E or I, STX (the last such frame counts).
bool FormatoLider(QByteArrayView resposta);

class TVornBALLider : public TVornBALClass {
public:
    explicit TVornBALLider(QObject* AOwner);
};
