#pragma once
// The shared text rules of every scale reply: the copy rule, searches, trimming,
// separator normalisation and number conversion.  Positions are 1-based byte
// positions; nothing here touches the locale, the clock or the disk.
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

namespace VornTexto {

// The n bytes from position p.  A start below 1 counts as 1 without shortening the
// piece; a start past the end or a negative length gives an empty piece; the piece
// is cut at the end.
QByteArray Copiar(const QByteArray& texto, int posicao, int tamanho);

// Everything from position p on (the copy rule with an unbounded length).
QByteArray CopiarDesde(const QByteArray& texto, int posicao);

// First position of `procurado` at or after `inicio`, or 0.  An empty `procurado`
// is never found.  The searched bytes are a view, so a literal costs no allocation.
int Posicao(QByteArrayView procurado, const QByteArray& texto, int inicio = 1);
int Posicao(char procurado, const QByteArray& texto, int inicio = 1);

// The same with ASCII letters folded (no other byte is folded).
int PosicaoSemCaixa(QByteArrayView procurado, const QByteArray& texto, int inicio = 1);

// Removes the bytes with codes 0 to 32 at both ends.
QByteArray Aparar(const QByteArray& texto);

// The same rule on a view: the trimmed part of `texto`, nothing copied.
QByteArrayView ApararVista(QByteArrayView texto);

// Replaces every "." and every "," by the decimal separator.
QByteArray TrocarSeparadores(QByteArray texto, char separador);

// A decimal number: optional leading blanks, optional sign, digits with at most one
// `separador` (at least one digit in total), optional trailing blanks.
std::optional<double> ConverterDecimal(const QByteArray& texto, char separador);

// A whole number: optional leading blanks, optional sign, digits, nothing after;
// must fit 32-bit signed.
std::optional<int32_t> ConverterInteiro(const QByteArray& texto);

// The weight text rule most models share: a text holding the separator converts as
// a decimal number, any other as a whole number divided by `divisor`.
std::optional<double> ConverterPeso(const QByteArray& texto, char separador, int divisor);

// Status letters of a text that does not convert.  `letras` lists the letters the
// model knows among "I" (-1), "N" (-2) and "S" (-10); any other first byte gives 0.
double CodigoDaLetra(char primeiro, const char* letras = "INS");

// The status of a weight text that did not convert: the first byte of the trimmed
// text through CodigoDaLetra.  A text with nothing left after trimming has no first
// byte and raises EVornErro, which a read turns into -9.
double CodigoDoTexto(const QByteArray& texto, const char* letras = "INS");

// The weight text rule with the status letters as fall-back: ConverterPeso, else
// CodigoDoTexto.  `texto` already holds the system's separator.
double PesoOuCodigo(const QByteArray& texto, char separador, int divisor, const char* letras = "INS");

} // namespace VornTexto
