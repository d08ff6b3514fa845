#pragma once
// Frame builders of the scale simulator: what each model's scale answers for a
// reading of a given weight, built from the reply layouts the models read.
#include "VornBALModelo.h"

#include <QByteArray>
#include <QList>

// `peso` as the model's stable reply carries it: rounded to the decimals its row of
// the model table gives (one for Toledo 2180, four for Libratek, three for the others).
double PesoRepresentado(TVornBALModelo modelo, double peso);

// The reply of an unstable reading (when `instavel`) followed by that of a stable
// reading of `peso` kg; a simulator repeats the first for as many unstable readings
// as it plays.  A reply is everything the scale sends for one reading: the five lines
// of a Toledo 2180 reading, the four of a LucasTec reading, one frame for the
// others.  `separador` is the decimal mark a Saturno scale uses (it must match the
// reader's).  Raises std::invalid_argument for a weight the model cannot carry
// (negative, not finite, above the model's largest) and for unstable readings of a
// model that has no unstable reply (Toledo 2090, Magna).
QList<QByteArray> ConstruirRespostas(TVornBALModelo modelo, double peso, bool instavel, char separador);
