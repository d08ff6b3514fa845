#pragma once
// A reading as the read and monitor commands print it.
#include <QByteArray>
#include <QString>

// The window's three fields on one line, separated by tabs: the weight as "##0.000"
// with the system's separator, the message (a two-line message joined by " / ";
// empty for codes without one, such as -9), the reply with control bytes as codes.
QString LinhaDeLeitura(double peso, const QByteArray& resposta);

// {"weight", "message", "reply_hex", "reply" (unprintable bytes spelled out as in
// the log), "elapsed_ms"} as one compact JSON object.
QString JsonDeLeitura(double peso, const QByteArray& resposta, double milissegundos);
