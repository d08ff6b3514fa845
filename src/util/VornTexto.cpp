#include "VornTexto.h"

#include "VornCodigos.h"
#include "VornErros.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <climits>

namespace VornTexto {

QByteArray Copiar(const QByteArray& texto, int posicao, int tamanho) {
    if (posicao < 1) posicao = 1;
    if (tamanho <= 0 || posicao > texto.size()) return {};
    const qsizetype resto = texto.size() - (posicao - 1);
    return texto.mid(posicao - 1, tamanho < resto ? tamanho : resto);
}

QByteArray CopiarDesde(const QByteArray& texto, int posicao) {
    return Copiar(texto, posicao, INT_MAX);
}

int Posicao(QByteArrayView procurado, const QByteArray& texto, int inicio) {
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

static char Dobrar(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

int PosicaoSemCaixa(QByteArrayView procurado, const QByteArray& texto, int inicio) {
    if (procurado.isEmpty()) return 0;
    if (inicio < 1) inicio = 1;
    const qsizetype n = procurado.size();
    const char* t = texto.constData();
    const char* q = procurado.data();
    const char primeiro = Dobrar(q[0]);
    // Most places fail on their first byte: only those that pass compare the rest.
    for (qsizetype i = inicio - 1; i + n <= texto.size(); ++i) {
        if (Dobrar(t[i]) != primeiro) continue;
        qsizetype k = 1;
        while (k < n && Dobrar(t[i + k]) == Dobrar(q[k]))
            ++k;
        if (k == n) return int(i) + 1;
    }
    return 0;
}

static bool Branco(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

QByteArrayView ApararVista(QByteArrayView texto) {
    qsizetype ini = 0, fim = texto.size();
    while (ini < fim && Branco(texto[ini]))
        ++ini;
    while (fim > ini && Branco(texto[fim - 1]))
        --fim;
    return texto.sliced(ini, fim - ini);
}

QByteArray Aparar(const QByteArray& texto) {
    // mid keeps sharing the bytes when nothing is trimmed.  The view is built on
    // constData, never null, so the offset below is always a real one.
    const QByteArrayView todo(texto.constData(), texto.size());
    const QByteArrayView parte = ApararVista(todo);
    return texto.mid(parte.data() - todo.data(), parte.size());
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
struct Leitor {
    const char* p;
    const char* fim;
    void PularBrancos() {
        while (p < fim && *p == ' ')
            ++p;
    }
    bool Sinal() {
        if (p < fim && (*p == '+' || *p == '-')) return *p++ == '-';
        return false;
    }
};
bool Digito(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

std::optional<double> ConverterDecimal(const QByteArray& texto, char separador) {
    // Validated here, then handed to from_chars with '.' in place of the
    // separator: correctly rounded and independent of the C locale.
    Leitor l{texto.constData(), texto.constData() + texto.size()};
    l.PularBrancos();
    // A weight text fits the stack; only a long run of digits goes to the heap.
    QVarLengthArray<char, 64> numero;
    if (l.p < l.fim && (*l.p == '+' || *l.p == '-')) {
        if (*l.p == '-') numero.append('-');
        ++l.p;
    }
    int digitos = 0;
    bool separadorVisto = false;
    for (; l.p < l.fim; ++l.p) {
        if (Digito(*l.p)) {
            numero.append(*l.p);
            ++digitos;
        } else if (*l.p == separador && !separadorVisto) {
            numero.append('.');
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

double CodigoDoTexto(const QByteArray& texto, const char* letras) {
    // The first byte of the trimmed text is the first byte above 32.
    const char* inicio = texto.constData();
    const char* primeiro = std::find_if_not(inicio, inicio + texto.size(), Branco);
    if (primeiro == inicio + texto.size())
        throw EVornErro(QStringLiteral("Campo de peso vazio na resposta da balança"));
    return CodigoDaLetra(*primeiro, letras);
}

double PesoOuCodigo(const QByteArray& texto, char separador, int divisor, const char* letras) {
    const auto peso = ConverterPeso(texto, separador, divisor);
    return peso ? *peso : CodigoDoTexto(texto, letras);
}

} // namespace VornTexto
