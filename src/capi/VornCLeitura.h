#pragma once
// The reading record (TVornLeitura) as vornbalc.h gives it: plain fields, and the
// reply as the communication log spells it.
#include "vornbalc.h"

#include "VornLeitura.h"

#include <QByteArray>

VornBALLeitura LeituraC(const TVornLeitura& leitura);
// "[STX] 001250 000000000000[CR]", UTF-8.
QByteArray RespostaComoNoLog(const TVornLeitura& leitura);
