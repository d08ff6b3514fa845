#pragma once
// The shared text rules of every scale reply: the copy rule, searches, trimming and
// number conversion.  Positions are 1-based byte positions.  The rules work on views
// of the reply and small stack buffers, so an interpretation allocates nothing
// unless it must; nothing here touches the locale, the clock or the disk.
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

namespace VornTexto {

// A weight (or weight code), or why a reply gives none: a fixed UTF-8 text that the
// raising interpretations throw as EVornErro and a read turns into -9.  Beside it,
// whether the model's rules read the weight field at all: a field that is missing or
// converts neither as a number nor as a status letter reads 0 by those rules, and a
// reading record must not take that 0 for an empty scale.
struct TPeso {
    double Valor = 0;
    const char* Falha = nullptr;
    bool Lido = true;
};

// The 0 of a weight field the rules could not read.
inline constexpr TPeso CampoIlegivel{0, nullptr, false};

// "Campo de peso vazio na resposta da balança": a weight text with nothing left after
// trimming, where a model reads a status letter.
extern const char* const FalhaCampoVazio;

// The weight, or EVornErro with the failure's text.
double ValorOuErro(const TPeso& peso);
// The weight, or -9 (VornCodigo::Erro) for a failure: what a read stores.
double ValorOuCodigoErro(const TPeso& peso);

// A byte the trim drops (codes 0 to 32), and an ASCII digit.
inline bool Branco(char c) {
    return static_cast<unsigned char>(c) <= 32;
}
inline bool Digito(char c) {
    return c >= '0' && c <= '9';
}

// The n bytes from position p, as a view of `texto`.  A start below 1 counts as 1
// without shortening the piece; a start past the end or a negative length gives an
// empty piece; the piece is cut at the end.
inline QByteArrayView Copiar(QByteArrayView texto, int posicao, int tamanho) {
    if (posicao < 1) posicao = 1;
    if (tamanho <= 0 || posicao > texto.size()) return {};
    const qsizetype resto = texto.size() - (posicao - 1);
    return texto.sliced(posicao - 1, tamanho < resto ? tamanho : resto);
}

// Everything from position p on (the copy rule with an unbounded length).
QByteArrayView CopiarDesde(QByteArrayView texto, int posicao);

// First position of `procurado` at or after `inicio`, or 0.  An empty `procurado`
// is never found.
int Posicao(QByteArrayView procurado, QByteArrayView texto, int inicio = 1);
int Posicao(char procurado, QByteArrayView texto, int inicio = 1);

// An ASCII lower-case letter as its upper case; any other byte as it is.  Without a
// branch, and inline: the searches fold every byte they pass.
inline char Dobrar(char c) {
    return char(c ^ (static_cast<unsigned char>(c - 'a') < 26u ? 0x20 : 0));
}

// Whether `a` and `b` hold the same bytes with ASCII letters folded (no other byte
// is folded).
inline bool IgualSemCaixa(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (Dobrar(a[i]) != Dobrar(b[i])) return false;
    return true;
}

// The same with ASCII letters folded (no other byte is folded).
int PosicaoSemCaixa(QByteArrayView procurado, QByteArrayView texto, int inicio = 1);

// The part of `texto` without the bytes with codes 0 to 32 at both ends.
inline QByteArrayView Aparar(QByteArrayView texto) {
    qsizetype ini = 0, fim = texto.size();
    while (ini < fim && Branco(texto[ini]))
        ++ini;
    while (fim > ini && Branco(texto[fim - 1]))
        --fim;
    return texto.sliced(ini, fim - ini);
}

// Replaces every "." and every "," by the decimal separator (a copy, for the texts a
// log line shows; the conversions below read the marks in place).
QByteArray TrocarSeparadores(QByteArray texto, char separador);

// Which bytes read as the decimal mark of a number: the system's separator only, or
// also "." (Magellan), or also "." and "," (the models that turn both into the
// separator before they convert).
enum class TMarcas { SoSeparador, TambemPonto, TambemPontoEVirgula };

// A decimal number: optional leading blanks, optional sign, digits with at most one
// decimal mark (at least one digit in total), optional trailing blanks.
std::optional<double> ConverterDecimal(QByteArrayView texto, char separador,
                                       TMarcas marcas = TMarcas::SoSeparador);

// A whole number: optional leading blanks, optional sign, digits, nothing after;
// must fit 32-bit signed.
std::optional<int32_t> ConverterInteiro(QByteArrayView texto);

// The weight text rule most models share: a text holding a decimal mark converts as
// a decimal number, any other as a whole number divided by `divisor`.
std::optional<double> ConverterPeso(QByteArrayView texto, char separador, int divisor,
                                    TMarcas marcas = TMarcas::SoSeparador);

// Most weight texts are one to nine digits and nothing else: their whole number,
// read inline before any rule is set up (none when a digit is the separator, which
// makes the text a decimal).  ConverterPeso gives the same weight for them.
inline std::optional<int32_t> SoDigitos(QByteArrayView texto, char separador) {
    if (texto.isEmpty() || texto.size() > 9 || Digito(separador)) return std::nullopt;
    int32_t valor = 0;
    for (const char c : texto) {
        if (!Digito(c)) return std::nullopt;
        valor = valor * 10 + (c - '0');
    }
    return valor;
}

// Status letters of a text that does not convert.  `letras` lists the letters the
// model knows among "I" (-1), "N" (-2) and "S" (-10); any other first byte gives 0.
double CodigoDaLetra(char primeiro, const char* letras = "INS");

// The same as a reading: the letter's code, or the 0 of a field that was not read.
TPeso PesoDaLetra(char primeiro, const char* letras = "INS");

// The status of a weight text that did not convert: the first byte of the trimmed
// text (a decimal mark read as the separator) through CodigoDaLetra.  A text with
// nothing left after trimming has no first byte and fails with FalhaCampoVazio.
TPeso CodigoDoTexto(QByteArrayView texto, char separador, TMarcas marcas, const char* letras = "INS");

// The weight text rule with the status letters as fall-back: ConverterPeso, else
// CodigoDoTexto.
inline TPeso PesoOuCodigo(QByteArrayView texto, char separador, int divisor, TMarcas marcas,
                          const char* letras = "INS") {
    // The weight is built here rather than taken out of ConverterPeso's optional:
    // that copy, stored in two halves and read back whole, stalls a fast read.
    if (const auto inteiro = SoDigitos(texto, separador)) return {double(*inteiro) / divisor};
    if (const auto peso = ConverterPeso(texto, separador, divisor, marcas)) return {*peso};
    return CodigoDoTexto(texto, separador, marcas, letras);
}

} // namespace VornTexto
