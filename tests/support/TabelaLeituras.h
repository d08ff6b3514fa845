#pragma once
// Table-driven checks of a model's pure interpretation.  Each row is a reply and
// what it must give under each decimal separator the system may use: a weight (or
// weight code), or a failure that a read turns into -9; and, for the models whose
// interpretation reports something beside the weight (Libratek's field, Toledo's
// layout), what that must be.
#include "Hex.h"
#include "VornErros.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <type_traits>

// A row expects a failure where it names `Falha`.
inline constexpr struct TFalhaEsperada {
} Falha;

// The outcome one separator must give.
struct TEsperado {
    TEsperado(double p) : peso(p) {}
    TEsperado(TFalhaEsperada) {}
    std::optional<double> peso; // none: the interpretation fails
};

// Nothing reported beside the weight.
struct TSemExtra {
    bool operator==(const TSemExtra&) const = default;
};

template <class TExtra = TSemExtra> struct TLeitura {
    const char* nome;
    QByteArray resposta;
    TEsperado ponto; // under ".", and under "," unless `virgula` says otherwise
    std::optional<TEsperado> virgula = std::nullopt; // under ","
    TExtra extra = {};                               // what is reported beside the weight
};

// An interpretation's result with what it reports beside the weight, also when it
// fails (no weight).
template <class TExtra> struct TComExtra {
    std::optional<double> peso;
    TExtra extra;
};

namespace TabelaLeituras {
template <class T> struct EhComExtra : std::false_type {};
template <class T> struct EhComExtra<TComExtra<T>> : std::true_type {};

// An expected text with '#' for the system's separator, as a field shows it.
inline QByteArray ComSeparador(const char* texto, char separador) {
    return QByteArray(texto).replace('#', separador);
}
template <class T> T ComSeparador(const T& extra, char) {
    return extra;
}
} // namespace TabelaLeituras

// Runs every row under "." and ",": the weight must match exactly, a failure must
// raise EVornErro (or, for a result with an extra, carry no weight), and what is
// reported beside the weight must match the row's.
template <class TExtra, class F>
void ConferirLeituras(std::initializer_list<TLeitura<TExtra>> casos, F interpretar) {
    using namespace TabelaLeituras;
    using TResultado = std::invoke_result_t<F, const QByteArray&, char>;
    for (const char separador : {'.', ','}) {
        for (const TLeitura<TExtra>& c : casos) {
            SCOPED_TRACE(testing::Message() << c.nome << " [" << c.resposta.toHex(' ').constData()
                                            << "] separator '" << separador << "'");
            const TEsperado& esperado = (separador == ',' && c.virgula) ? *c.virgula : c.ponto;
            if constexpr (EhComExtra<TResultado>::value) {
                const TResultado r = interpretar(c.resposta, separador);
                EXPECT_EQ(r.peso.has_value(), esperado.peso.has_value());
                if (r.peso && esperado.peso) {
                    EXPECT_DOUBLE_EQ(*r.peso, *esperado.peso);
                }
                EXPECT_EQ(r.extra, ComSeparador(c.extra, separador));
            } else if (esperado.peso) {
                EXPECT_DOUBLE_EQ(interpretar(c.resposta, separador), *esperado.peso);
            } else {
                EXPECT_THROW(interpretar(c.resposta, separador), EVornErro);
            }
        }
    }
}

// Rows that only name a weight (or failure).
template <class F> void ConferirLeituras(std::initializer_list<TLeitura<>> casos, F interpretar) {
    ConferirLeituras<TSemExtra>(casos, interpretar);
}
