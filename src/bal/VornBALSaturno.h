#pragma once
// TVornBALSaturno: the number ends at a status letter (E, else O) and its digits
// may come with the high bit set (B0h..B9h).
#include "VornBALClass.h"

// The text before the first E (or, without any E, the first O), letters found
// without regard to case, as a decimal number with the system's own decimal mark.
double InterpretarSaturno(const QByteArray& resposta, char separador);

class TVornBALSaturno : public TVornBALClass {
public:
    explicit TVornBALSaturno(QObject* AOwner);

    double InterpretarRepostaPeso(const QByteArray& aResposta) override;
};
