#pragma once
// Table-driven checks of a model's pure interpretation: each row is a reply and the
// weight (or weight code) it must give, or a failure that a read turns into -9.
#include "VornErros.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

// A frame written as hex; blanks between bytes are only for the eye.
inline QByteArray H(const char* hex) {
    return QByteArray::fromHex(hex);
}

inline constexpr std::optional<double> Falha = std::nullopt;

struct TLeitura {
    const char* nome;
    QByteArray resposta;
    std::optional<double> peso;
};

// Runs every row with `separador`: the weight must match exactly, a failure must
// raise EVornErro.
template <class F>
void ConferirLeituras(char separador, std::initializer_list<TLeitura> casos, F interpretar) {
    for (const TLeitura& c : casos) {
        SCOPED_TRACE(testing::Message() << c.nome << " [" << c.resposta.toHex(' ').constData()
                                        << "] separador '" << separador << "'");
        if (c.peso) {
            EXPECT_DOUBLE_EQ(interpretar(c.resposta, separador), *c.peso);
        } else {
            EXPECT_THROW(interpretar(c.resposta, separador), EVornErro);
        }
    }
}

// The same rows under both decimal separators the system may use.
template <class F> void ConferirLeituras(std::initializer_list<TLeitura> casos, F interpretar) {
    for (char separador : {'.', ','})
        ConferirLeituras(separador, casos, interpretar);
}
