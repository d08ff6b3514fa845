#pragma once
// A reading as the read and monitor commands print it.
#include "VornLeitura.h"

#include <QByteArray>
#include <QString>

// The window's three fields on one line, separated by tabs: the weight as "##0.000"
// with the system's separator, the message (a two-line message joined by " / ";
// empty for codes without one, such as -9), the reply with control bytes as codes.
QString LinhaDeLeitura(double peso, const QByteArray& resposta);

// The reading record (TVornLeitura::ParaJson: scale, status, weight, code, unit,
// reply_hex, reply, ts, seq) with the window's "message" and "elapsed_ms", as one
// compact JSON object.
QString JsonDeLeitura(const TVornLeitura& leitura, double milissegundos);
