#pragma once
// Weight fields that two models share each: bytes 2 to 8 (AFTS, Digitron) and the
// seven bytes after "+" (Rinnert, Muller).  Pure: bytes and the separator in.
#include <QByteArray>

// Bytes 2 to 8 of the reply, without the blanks and control bytes around them.
QByteArray CampoBytes2a8(const QByteArray& resposta);

// What a field of seven bytes after "+" becomes when it does not end in ETX.
enum class TCampoSemETX { Inalterado, ApenasDigitos };

// The weight in the seven bytes after the first "+" (the whole reply without a
// "+"), a final ETX dropped, "." and "," read as the decimal mark, no divisor.  A
// field that does not convert gives its status letter; a blank one raises EVornErro.
double InterpretarCampoMais(const QByteArray& resposta, char separador, TCampoSemETX semETX);
