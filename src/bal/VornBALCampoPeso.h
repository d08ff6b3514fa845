#pragma once
// Weight-field steps that several models share: the status of a field that does
// not convert, the field in bytes 2 to 8 (AFTS, Digitron) and the field of seven
// bytes after "+" (Rinnert, Muller).  Pure: bytes and the separator in, weight out.
#include <QByteArray>

// A field that did not convert: its first byte gives the status letter (I -1, N -2,
// S -10, anything else 0).  An empty field has no first byte and raises EVornErro,
// which a read turns into -9.
double CodigoDoCampo(const QByteArray& campoAparado);

// Bytes 2 to 8 of the reply, without the blanks and control bytes around them.
QByteArray CampoBytes2a8(const QByteArray& resposta);

// What a field of seven bytes after "+" becomes when it does not end in ETX.
enum class TCampoSemETX { Inalterado, ApenasDigitos };

// The weight in the seven bytes after the first "+" (the whole reply without a
// "+"), a final ETX dropped, "." and "," read as the decimal mark, no divisor.
double InterpretarCampoMais(const QByteArray& resposta, char separador, TCampoSemETX semETX);
