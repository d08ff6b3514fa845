#pragma once
// TVornBALUranoPOP: Urano POP scales.  One request, a 600 ms wait, one read of a
// text holding "PESO L: 1,250kg".
#include "VornBALClass.h"

// The weight (or weight code) of an Urano POP reply.  Raises EVornErro when the
// weight piece holds only blanks and control bytes.
double InterpretarUranoPOP(const QByteArray& resposta, char separador);

class TVornBALUranoPOP : public TVornBALClass {
public:
    explicit TVornBALUranoPOP(QObject* AOwner);

    double LePeso(int MillisecTimeOut) override;
    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};
