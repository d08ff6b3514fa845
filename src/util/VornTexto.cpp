#include "VornTexto.h"

#include "VornErros.h"

#include <charconv>
#include <climits>
#include <string>

namespace VornTexto {

QByteArray Copiar(const QByteArray& texto, int posicao, int tamanho) {
    if (posicao < 1) posicao = 1;
    if (tamanho <= 0 || posicao > texto.size()) return {};
    const qsizetype resto = texto.size() - (posicao - 1);
    return texto.mid(posicao - 1, tamanho < resto ? tamanho : resto);
}

QByteArray CopiarDesde(const QByteArray& texto, int posicao) { return Copiar(texto, posicao, INT_MAX); }

int Posicao(const QByteArray& procurado, const QByteArray& texto, int inicio) {
    if (procurado.isEmpty()) return 0;
    if (inicio < 1) inicio = 1;
    if (inicio > texto.size()) return 0;
    const qsizetype i = texto.indexOf(procurado, inicio - 1);
    return i < 0 ? 0 : int(i) + 1;
}

int Posicao(char procurado, const QByteArray& texto, int inicio) {
    if (inicio < 1) inicio = 1;
    if (inicio > texto.size()) return 0;
    const qsizetype i = texto.indexOf(procurado, inicio - 1);
    return i < 0 ? 0 : int(i) + 1;
}

static char Dobrar(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

int PosicaoSemCaixa(const QByteArray& procurado, const QByteArray& texto, int inicio) {
    if (procurado.isEmpty()) return 0;
    if (inicio < 1) inicio = 1;
    const qsizetype n = procurado.size();
    for (qsizetype i = inicio - 1; i + n <= texto.size(); ++i) {
        qsizetype k = 0;
        while (k < n && Dobrar(texto[i + k]) == Dobrar(procurado[k])) ++k;
        if (k == n) return int(i) + 1;
    }
    return 0;
}

static bool Branco(char c) { return static_cast<unsigned char>(c) <= 32; }

QByteArray Aparar(const QByteArray& texto) {
    qsizetype ini = 0, fim = texto.size();
    while (ini < fim && Branco(texto[ini])) ++ini;
    while (fim > ini && Branco(texto[fim - 1])) --fim;
    return texto.mid(ini, fim - ini);
}

QByteArray TrocarSeparadores(QByteArray texto, char separador) {
    for (char& c : texto)
        if (c == '.' || c == ',') c = separador;
    return texto;
}

namespace {
struct Leitor {
    const char* p;
    const char* fim;
    void PularBrancos() {
        while (p < fim && *p == ' ') ++p;
    }
    bool Sinal() {
        if (p < fim && (*p == '+' || *p == '-')) return *p++ == '-';
        return false;
    }
};
bool Digito(char c) { return c >= '0' && c <= '9'; }
} // namespace

std::optional<double> ConverterDecimal(const QByteArray& texto, char separador) {
    // Validated here, then handed to from_chars with '.' in place of the
    // separator: correctly rounded and independent of the C locale.
    Leitor l{texto.constData(), texto.constData() + texto.size()};
    l.PularBrancos();
    std::string numero;
    if (l.p < l.fim && (*l.p == '+' || *l.p == '-')) {
        if (*l.p == '-') numero += '-';
        ++l.p;
    }
    int digitos = 0;
    bool separadorVisto = false;
    for (; l.p < l.fim; ++l.p) {
        if (Digito(*l.p)) {
            numero += *l.p;
            ++digitos;
        } else if (*l.p == separador && !separadorVisto) {
            numero += '.';
            separadorVisto = true;
        } else {
            break;
        }
    }
    if (digitos == 0) return std::nullopt;
    l.PularBrancos();
    if (l.p != l.fim) return std::nullopt;
    double valor = 0;
    const auto [fim, erro] = std::from_chars(numero.data(), numero.data() + numero.size(), valor);
    if (erro != std::errc() || fim != numero.data() + numero.size()) return std::nullopt;
    return valor;
}

std::optional<int32_t> ConverterInteiro(const QByteArray& texto) {
    Leitor l{texto.constData(), texto.constData() + texto.size()};
    l.PularBrancos();
    const bool negativo = l.Sinal();
    int64_t valor = 0;
    int digitos = 0;
    while (l.p < l.fim && Digito(*l.p)) {
        valor = valor * 10 + (*l.p++ - '0');
        if (valor > int64_t(INT32_MAX) + 1) return std::nullopt;
        ++digitos;
    }
    if (digitos == 0 || l.p != l.fim) return std::nullopt;
    if (negativo) valor = -valor;
    if (valor > INT32_MAX || valor < INT32_MIN) return std::nullopt;
    return int32_t(valor);
}

std::optional<double> ConverterPeso(const QByteArray& texto, char separador, int divisor) {
    if (texto.contains(separador)) return ConverterDecimal(texto, separador);
    const auto inteiro = ConverterInteiro(texto);
    if (!inteiro) return std::nullopt;
    return double(*inteiro) / divisor;
}

double CodigoDaLetra(char primeiro, const char* letras) {
    for (const char* l = letras; *l; ++l) {
        if (*l != primeiro) continue;
        switch (primeiro) {
        case 'I': return -1;
        case 'N': return -2;
        case 'S': return -10;
        }
    }
    return 0;
}

double CodigoDoTexto(const QByteArray& texto, const char* letras) {
    const QByteArray aparado = Aparar(texto);
    if (aparado.isEmpty()) throw EVornErro(QStringLiteral("Campo de peso vazio na resposta da balança"));
    return CodigoDaLetra(aparado[0], letras);
}

double PesoOuCodigo(const QByteArray& texto, char separador, int divisor, const char* letras) {
    const auto peso = ConverterPeso(texto, separador, divisor);
    return peso ? *peso : CodigoDoTexto(texto, letras);
}

} // namespace VornTexto
