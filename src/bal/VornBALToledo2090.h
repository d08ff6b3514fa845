#pragma once
// TVornBALToledo2090: Toledo 2090 counter scales.  The request goes out without a
// purge; the reply packet holds several lines, and line 2 carries a fixed-width
// frame with a status letter for negative weight and overload.
#include "VornBALClass.h"

// The weight (or weight code) of a Toledo 2090 packet; a genuinely negative weight
// for status "r".  Fails with "Resposta sem a linha 2" when the packet has no line 2.
VornTexto::TPeso InterpretarToledo2090(QByteArrayView pacote, char separador);

// A well-formed packet: a line of 16 or 17 bytes with STX as its byte 1 or 2 and a
// status letter x, r or s as its byte 3, the packet closed by a line break.
bool FormatoToledo2090(QByteArrayView pacote);

class TVornBALToledo2090 : public TVornBALClass {
public:
    explicit TVornBALToledo2090(QObject* AOwner);
};
