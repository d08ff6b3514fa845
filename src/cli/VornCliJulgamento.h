#pragma once
// How detect judges what came over the line against one model: whether the model
// reads the bytes (the shape of its frames and its weight field, from its row of the
// model table), and what its own read makes of them.
#include "VornBALModelo.h"

#include <QByteArray>

// What a model read from a reply, worst to best, as the reading record classes it:
// nothing it accepts, a weight of 0, a status code (unstable, negative, overload),
// a weight.
enum class TClasseLeitura { Nenhuma, Zero, Codigo, Peso };

struct TJulgamento {
    TClasseLeitura Classe = TClasseLeitura::Nenhuma;
    double Peso = 0;
    // The weight field a generic model has to be told (--pos-ini, --pos-fim); 0 and
    // 0 for the models that know their own.
    int PosIni = 0;
    int PosFim = 0;
};

// `resposta` is everything one reading brings: one frame, or the lines of one
// reading for the models that read several (Toledo 2180, LucasTec).  The weight
// reads with the system's decimal separator.
TJulgamento JulgarResposta(TVornBALModelo modelo, const QByteArray& resposta);
