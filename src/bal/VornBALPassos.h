#pragma once
// Reply steps that several scale models share.  Pure: bytes in, pieces of the same
// bytes (views) or a weight out.
#include "VornTexto.h"
#include "VornUtil.h"

#include <QByteArrayView>

namespace VornPassos {

// A long fixed-position frame (Toledo layout A, Magellan's long reply): the 6 bytes
// from `inicioPeso`, trimmed.  The ninth byte of the reply is the status byte; its
// bit 3 means two implied decimals, and the divisor then stays 100.
// Inline: it is the whole of the commonest frame's reading.
inline QByteArrayView LerQuadroLongo(QByteArrayView resposta, int inicioPeso, int& decimais) {
    // The status byte is counted from the start of the reply, wherever its STX is.
    if (resposta.size() >= 9 && TestarBit(static_cast<unsigned char>(resposta[8]), 3)) decimais = 100;
    return VornTexto::Aparar(VornTexto::Copiar(resposta, inicioPeso, 6));
}

// The bytes after position `inicio` up to the first `terminador` found from
// `buscaDesde` on (the end of the reply when there is none), trimmed.  A terminator
// before `inicio` gives an empty text.
struct TTrecho {
    QByteArrayView Texto;
    bool Terminado = false;
};
TTrecho TrechoAteTerminador(QByteArrayView resposta, int inicio, char terminador, int buscaDesde);

// The weight piece of a "...:" sign-place "1,250kg" text (Urano, Urano POP): from the
// byte after the sign place (A+2) to the byte before the unit's "k" (G-2), where A is
// the colon and G the first "g".  A text of one byte is its own weight text.
QByteArrayView PecaAteUnidade(QByteArrayView texto, int doisPontos);

// The number step of Filizola, Urano and Urano POP: "." and "," read as the decimal
// separator, a whole number in grams, then the status letters.
VornTexto::TPeso PassoNumero(QByteArrayView texto, char separador, const char* letras);

// Bytes 2 to 8 of the reply, without the blanks and control bytes around them
// (AFTS, Digitron).
QByteArrayView CampoBytes2a8(QByteArrayView resposta);

// What a field of seven bytes after "+" becomes when it does not end in ETX.
enum class TCampoSemETX { Inalterado, ApenasDigitos };

// Rinnert and Muller: the weight in the seven bytes after the first "+" (the whole
// reply without a "+"), a final ETX dropped, "." and "," read as the decimal mark, no
// divisor.  A field that does not convert gives its status letter; a blank one fails.
VornTexto::TPeso InterpretarCampoMais(QByteArrayView resposta, char separador, TCampoSemETX semETX);

// Filizola and Magna: a text ("." and "," read as the separator) longer than 10
// bytes counts by its first 6, read as a decimal number of grams; a shorter one
// follows the weight text rule in grams.  A text that does not convert gives the
// code of its first byte.
VornTexto::TPeso PesoCurtoOuLongo(QByteArrayView texto, char separador, const char* letras);

// ---- The shapes of well-formed frames ----------------------------------------------

// A control byte (codes 0 to 31).
inline bool Controle(char c) {
    return static_cast<unsigned char>(c) < 32;
}
// Nothing but control bytes (nothing at all included); not one control byte.
bool SoControle(QByteArrayView v);
bool SemControle(QByteArrayView v);
// What follows byte index `i` (0-based), or nothing.
inline QByteArrayView Depois(QByteArrayView r, qsizetype i) {
    return i + 1 < r.size() ? r.sliced(i + 1) : QByteArrayView();
}

// One byte, the seven of the weight, then only control bytes (Digitron, AFTS).
bool FormatoBytes2a8(QByteArrayView r);

// "+" and the seven bytes of the weight, an ETX closing them or following them
// (Rinnert, Muller).  With `soDigitos`, a field without its ETX within the seven
// bytes holds digits and blanks only.
bool FormatoCampoMais(QByteArrayView r, bool soDigitos);

} // namespace VornPassos
