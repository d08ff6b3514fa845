#pragma once
// TVornBALMagna: Magna scales.  Asked with "P"; the reply is a text line ending in
// LF with the weight between a blank and the unit's "k".
#include "VornBALClass.h"

// The weight (or weight code) of a Magna reply.  Fails when the weight piece holds
// only blanks and control bytes.
VornTexto::TPeso InterpretarMagna(QByteArrayView resposta, char separador);

// A well-formed reply: "PESO 1.250kg" CR LF, a blank in the line and nothing after
// its LF.
bool FormatoMagna(QByteArrayView resposta);

class TVornBALMagna : public TVornBALClass {
public:
    explicit TVornBALMagna(QObject* AOwner);
};
