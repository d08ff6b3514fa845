#pragma once
// What every harness shares: reading the fuzzer's bytes as a separator choice plus a
// reply, and the properties an interpretation must keep whatever it is fed.
#include "VornErros.h"
#include "VornTexto.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

// A broken property is a crash the fuzzer keeps, with the reason on stderr.
#define EXIGIR(condicao)                                                                                     \
    do {                                                                                                     \
        if (!(condicao)) {                                                                                   \
            std::fprintf(stderr, "propriedade violada: %s (%s:%d)\n", #condicao, __FILE__, __LINE__);        \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// The fuzzer's bytes, consumed from the front: small numbers first, the reply last.
class TEntrada {
public:
    TEntrada(const uint8_t* dados, size_t tamanho) : p(dados), fim(dados + tamanho) {}

    uint8_t Byte() { return p < fim ? *p++ : 0; }
    // The separator the system may use: '.' or ','.
    char Separador() { return (Byte() & 1) ? ',' : '.'; }
    // A position that can be negative, zero, inside a reply or far past it.
    int Posicao() { return int(int16_t(uint16_t(Byte()) | uint16_t(Byte()) << 8)); }
    // Everything that is left.
    QByteArray Resto() {
        QByteArray r(reinterpret_cast<const char*>(p), qsizetype(fim - p));
        p = fim;
        return r;
    }
    // The next piece up to a 0xFF byte (or the end): several replies in one input.
    std::optional<QByteArray> Proxima() {
        if (p >= fim) return std::nullopt;
        const uint8_t* q = p;
        while (q < fim && *q != 0xFF)
            ++q;
        QByteArray r(reinterpret_cast<const char*>(p), qsizetype(q - p));
        p = q < fim ? q + 1 : q;
        return r;
    }

private:
    const uint8_t* p;
    const uint8_t* fim;
};

inline char OutroSeparador(char separador) {
    return separador == '.' ? ',' : '.';
}

// The outcome of one interpretation: a weight or code, or the error a read turns
// into -9.
struct TResultado {
    bool falhou = false;
    double peso = 0;
    bool operator==(const TResultado& o) const { return falhou == o.falhou && (falhou || peso == o.peso); }
};

// A weight as the raising interpretation gives it: a pure function's failure
// becomes the EVornErro the public operation raises.
inline double PesoOuErro(double peso) {
    return peso;
}
inline double PesoOuErro(const VornTexto::TPeso& peso) {
    return VornTexto::ValorOuErro(peso);
}

// Runs `f`; only EVornErro may leave it (or a failure be reported), and only where
// `podeFalhar`.  Anything else that escapes reaches the fuzzer as a crash.  A weight
// is always a finite number.
template <class F> TResultado Interpretar(F&& f, bool podeFalhar) {
    TResultado r;
    if (podeFalhar) {
        try {
            r.peso = PesoOuErro(f());
        } catch (const EVornErro&) {
            r.falhou = true;
        }
    } else {
        r.peso = PesoOuErro(f());
    }
    if (!r.falhou) EXIGIR(std::isfinite(r.peso));
    return r;
}

// The usual harness: the separator from the first byte, the rest is the reply.  For a
// model that reads "." and "," alike, the other separator must give the same outcome.
template <class F>
int ConferirModelo(const uint8_t* dados, size_t tamanho, F interpretar, bool podeFalhar,
                   bool mesmoComOutroSeparador) {
    TEntrada e(dados, tamanho);
    const char separador = e.Separador();
    const QByteArray resposta = e.Resto();
    const TResultado r = Interpretar([&] { return interpretar(resposta, separador); }, podeFalhar);
    if (mesmoComOutroSeparador) {
        const TResultado outro =
            Interpretar([&] { return interpretar(resposta, OutroSeparador(separador)); }, podeFalhar);
        EXIGIR(r == outro);
    }
    return 0;
}
