#pragma once
// Reply steps that several scale models share.  Pure: bytes in, bytes or weight out.
#include <QByteArray>

namespace VornPassos {

// A long fixed-position frame (Toledo layout A, Magellan's long reply): the 6 bytes
// from `inicioPeso`, trimmed.  The ninth byte of the reply is the status byte; its
// bit 3 means two implied decimals, and the divisor then stays 100.
QByteArray LerQuadroLongo(const QByteArray& resposta, int inicioPeso, int& decimais);

// The bytes after position `inicio` up to the first `terminador` found from
// `buscaDesde` on (the end of the reply when there is none), trimmed.  A terminator
// before `inicio` gives an empty text.
struct TTrecho {
    QByteArray Texto;
    bool Terminado = false;
};
TTrecho TrechoAteTerminador(const QByteArray& resposta, int inicio, char terminador, int buscaDesde);

// The weight piece of a "...:" sign-place "1,250kg" text (Urano, Urano POP): from the
// byte after the sign place (A+2) to the byte before the unit's "k" (G-2), where A is
// the colon and G the first "g".  A text of one byte is its own weight text.
QByteArray PecaAteUnidade(const QByteArray& texto, int doisPontos);

// The number step of Filizola, Urano and Urano POP: "." and "," read as the decimal
// separator, a whole number in grams, then the status letters.
double PassoNumero(const QByteArray& texto, char separador, const char* letras);

// Bytes 2 to 8 of the reply, without the blanks and control bytes around them
// (AFTS, Digitron).
QByteArray CampoBytes2a8(const QByteArray& resposta);

// What a field of seven bytes after "+" becomes when it does not end in ETX.
enum class TCampoSemETX { Inalterado, ApenasDigitos };

// Rinnert and Muller: the weight in the seven bytes after the first "+" (the whole
// reply without a "+"), a final ETX dropped, "." and "," read as the decimal mark, no
// divisor.  A field that does not convert gives its status letter; a blank one raises
// EVornErro.
double InterpretarCampoMais(const QByteArray& resposta, char separador, TCampoSemETX semETX);

// Filizola and Magna: a text (separator already in place) longer than 10 bytes
// counts by its first 6, read as a decimal number of grams; a shorter one follows
// the weight text rule in grams.  A text that does not convert gives the code of its
// first byte.
double PesoCurtoOuLongo(const QByteArray& texto, char separador, const char* letras);

} // namespace VornPassos
