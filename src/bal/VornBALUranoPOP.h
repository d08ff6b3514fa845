#pragma once
// TVornBALUranoPOP: Urano POP scales.  One request, a 600 ms wait, one read of a
// text holding "PESO L: 1,250kg".
#include "VornBALClass.h"

// The weight (or weight code) of an Urano POP reply.  Fails when the weight piece
// holds only blanks and control bytes.
VornTexto::TPeso InterpretarUranoPOP(QByteArrayView resposta, char separador);

// A well-formed reply: "PESO L:", the weight and the "g" of "kg" within its 16 bytes,
// then only control bytes.
bool FormatoUranoPOP(QByteArrayView resposta);

class TVornBALUranoPOP : public TVornBALClass {
public:
    explicit TVornBALUranoPOP(QObject* AOwner);

    double LePeso(int MillisecTimeOut) override;
};
