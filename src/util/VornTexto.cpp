#include "VornTexto.h"

#include "VornCodigos.h"
#include "VornErros.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <string_view>

namespace VornTexto {

const char* const FalhaCampoVazio = "Campo de peso vazio na resposta da balança";

double ValorOuErro(const TPeso& peso) {
    if (peso.Falha) throw EVornErro(QString::fromUtf8(peso.Falha));
    return peso.Valor;
}

double ValorOuCodigoErro(const TPeso& peso) {
    return peso.Falha ? VornCodigo::Erro : peso.Valor;
}

QByteArrayView CopiarDesde(QByteArrayView texto, int posicao) {
    return Copiar(texto, posicao, INT_MAX);
}

int Posicao(QByteArrayView procurado, QByteArrayView texto, int inicio) {
    if (procurado.isEmpty()) return 0;
    if (inicio < 1) inicio = 1;
    if (inicio > texto.size()) return 0;
    // The standard search (memchr for the first byte, then a compare) costs less on
    // a reply's few dozen bytes than the general search's set-up.
    const std::string_view t(texto.data(), size_t(texto.size()));
    const size_t i = t.find(std::string_view(procurado.data(), size_t(procurado.size())), size_t(inicio - 1));
    return i == std::string_view::npos ? 0 : int(i) + 1;
}

int Posicao(char procurado, QByteArrayView texto, int inicio) {
    if (inicio < 1) inicio = 1;
    if (inicio > texto.size()) return 0;
    const qsizetype i = texto.indexOf(procurado, inicio - 1);
    return i < 0 ? 0 : int(i) + 1;
}

namespace {
// The bytes that read as the decimal mark, settled once per text: the separator
// stands in for a mark the choice does not take.
struct TMarca {
    char separador, ponto, virgula;
    TMarca(char s, TMarcas marcas)
        : separador(s), ponto(marcas == TMarcas::SoSeparador ? s : '.'),
          virgula(marcas == TMarcas::TambemPontoEVirgula ? ',' : s) {}
    bool operator()(char c) const { return c == separador || c == ponto || c == virgula; }
};
} // namespace

int PosicaoSemCaixa(QByteArrayView procurado, QByteArrayView texto, int inicio) {
    if (procurado.isEmpty()) return 0;
    if (inicio < 1) inicio = 1;
    const qsizetype n = procurado.size();
    if (inicio - 1 + n > texto.size()) return 0;
    // Only the places holding the first byte, in either case, are compared in full;
    // memchr finds them, and each case's next place is looked for once.
    const char* const t = texto.data();
    const char* const fim = t + (texto.size() - n + 1); // one past the last start
    const auto proxima = [fim](const char* de, char c) {
        const void* achou = std::memchr(de, c, size_t(fim - de));
        return achou ? static_cast<const char*>(achou) : fim;
    };
    const char maiuscula = Dobrar(procurado[0]);
    const char minuscula = (maiuscula >= 'A' && maiuscula <= 'Z') ? char(maiuscula + ('a' - 'A')) : maiuscula;
    const char* a = proxima(t + inicio - 1, maiuscula);
    const char* b = minuscula == maiuscula ? fim : proxima(t + inicio - 1, minuscula);
    for (const char* c = std::min(a, b); c != fim; c = std::min(a, b)) {
        if (IgualSemCaixa(QByteArrayView(c, n), procurado)) return int(c - t) + 1;
        if (c == a)
            a = proxima(c + 1, maiuscula);
        else
            b = proxima(c + 1, minuscula);
    }
    return 0;
}

QByteArray TrocarSeparadores(QByteArray texto, char separador) {
    // A text without a mark is handed back untouched, still shared: no copy is made.
    const auto marca = [](char c) { return c == '.' || c == ','; };
    const char* inicio = texto.constData();
    const char* primeira = std::find_if(inicio, inicio + texto.size(), marca);
    if (primeira == inicio + texto.size()) return texto;
    char* p = texto.data();
    std::replace_if(p + (primeira - inicio), p + texto.size(), marca, separador);
    return texto;
}

namespace {
// The start both number rules share: leading blanks, then an optional sign.  Moves
// `p` past them and tells whether the sign was "-".
bool PularBrancosESinal(const char*& p, const char* fim) {
    while (p < fim && *p == ' ')
        ++p;
    if (p < fim && (*p == '+' || *p == '-')) return *p++ == '-';
    return false;
}
} // namespace

namespace {
// One pass over a decimal number: blanks, sign, then digits with at most one mark.
// Up to 15 digits the number and the power of ten of its decimals are exact
// doubles, so one division rounds correctly, as from_chars does.  Longer numbers
// (no scale sends them) go through from_chars itself.
struct TDecimalLido {
    const char* inicio; // the number's first byte, after blanks and sign
    const char* fimNumero;
    const char* fim; // the text's end
    bool negativo = false, marcaVista = false;
    uint64_t mantissa = 0;
    int digitos = 0, decimais = 0;

    TDecimalLido(QByteArrayView texto, const TMarca& marca) : fim(texto.data() + texto.size()) {
        const char* p = texto.data();
        negativo = PularBrancosESinal(p, fim);
        inicio = p;
        for (; p < fim; ++p) {
            if (Digito(*p)) {
                if (digitos < 16) mantissa = mantissa * 10 + uint64_t(*p - '0');
                ++digitos;
                if (marcaVista) ++decimais;
            } else if (!marcaVista && marca(*p)) {
                marcaVista = true;
            } else {
                break;
            }
        }
        fimNumero = p;
    }

    // The value: at least one digit, and nothing but blanks after it.
    std::optional<double> Valor() const {
        if (digitos == 0) return std::nullopt;
        const char* p = fimNumero;
        while (p < fim && *p == ' ')
            ++p;
        if (p != fim) return std::nullopt;
        double valor;
        if (digitos <= 15) {
            static constexpr double potencias[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            valor = double(mantissa) / potencias[decimais];
        } else {
            // The digits with '.' for the mark.
            QVarLengthArray<char, 64> numero(fimNumero - inicio);
            std::transform(inicio, fimNumero, numero.begin(), [](char c) { return Digito(c) ? c : '.'; });
            const auto r = std::from_chars(numero.begin(), numero.end(), valor);
            if (r.ec != std::errc() || r.ptr != numero.end()) return std::nullopt;
        }
        return negativo ? -valor : valor;
    }
};
} // namespace

std::optional<double> ConverterDecimal(QByteArrayView texto, char separador, TMarcas marcas) {
    return TDecimalLido(texto, TMarca(separador, marcas)).Valor();
}

namespace {
// The digits of a whole number, with their sign, if they fit 32-bit signed.
std::optional<int32_t> Inteiro32(bool negativo, int64_t valor) {
    if (negativo) valor = -valor;
    if (valor > INT32_MAX || valor < INT32_MIN) return std::nullopt;
    return int32_t(valor);
}
} // namespace

std::optional<int32_t> ConverterInteiro(QByteArrayView texto) {
    const char* p = texto.data();
    const char* const fim = p + texto.size();
    const bool negativo = PularBrancosESinal(p, fim);
    int64_t valor = 0;
    int digitos = 0;
    while (p < fim && Digito(*p)) {
        valor = valor * 10 + (*p++ - '0');
        if (valor > int64_t(INT32_MAX) + 1) return std::nullopt;
        ++digitos;
    }
    if (digitos == 0 || p != fim) return std::nullopt;
    return Inteiro32(negativo, valor);
}

std::optional<double> ConverterPeso(QByteArrayView texto, char separador, int divisor, TMarcas marcas) {
    const TMarca marca(separador, marcas);
    // The one pass that reads the number also tells which rule applies.  A mark
    // among the blanks and sign ahead of it (a blank or sign as the separator)
    // counts as well; after the number only blanks may stand, and they are no mark
    // unless they ended the number as one, so a text read without a mark that does
    // not end with its digits converts under neither rule.  A digit as the
    // separator reads as a digit in the number but still makes it a decimal: that
    // case takes the two plain steps.
    std::optional<int32_t> inteiro;
    if (!Digito(separador)) {
        const TDecimalLido lido(texto, marca);
        if (lido.marcaVista || std::any_of(texto.data(), lido.inicio, marca)) return lido.Valor();
        if (lido.digitos == 0 || lido.fimNumero != lido.fim) return std::nullopt;
        // Up to 16 digits the reader holds the whole number.
        inteiro =
            lido.digitos <= 16 ? Inteiro32(lido.negativo, int64_t(lido.mantissa)) : ConverterInteiro(texto);
    } else if (std::any_of(texto.begin(), texto.end(), marca)) {
        return ConverterDecimal(texto, separador, marcas);
    } else {
        inteiro = ConverterInteiro(texto);
    }
    if (!inteiro) return std::nullopt;
    return double(*inteiro) / divisor;
}

double CodigoDaLetra(char primeiro, const char* letras) {
    for (const char* l = letras; *l; ++l) {
        if (*l != primeiro) continue;
        switch (primeiro) {
        case 'I':
            return VornCodigo::Instavel;
        case 'N':
            return VornCodigo::Negativo;
        case 'S':
            return VornCodigo::Sobrepeso;
        }
    }
    return 0;
}

TPeso PesoDaLetra(char primeiro, const char* letras) {
    const double codigo = CodigoDaLetra(primeiro, letras);
    return codigo == 0 ? CampoIlegivel : TPeso{codigo};
}

TPeso CodigoDoTexto(QByteArrayView texto, char separador, TMarcas marcas, const char* letras) {
    // The first byte of the trimmed text is the first byte above 32.
    const char* primeiro = std::find_if_not(texto.begin(), texto.end(), Branco);
    if (primeiro == texto.end()) return {0, FalhaCampoVazio};
    // A mark stands where the models that swap the marks first would have the separator.
    return PesoDaLetra(TMarca(separador, marcas)(*primeiro) ? separador : *primeiro, letras);
}

} // namespace VornTexto
