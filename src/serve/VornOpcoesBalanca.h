#pragma once
// The settings of one scale, one row each: its option of `vornbal serve`, its key in a
// scale's section of the configuration file, and the check both go through, so that a
// value is refused the same way wherever it is written.
#include "VornConfigBalanca.h"

#include <array>
#include <functional>
#include <optional>

struct TOpcaoBalanca {
    const char* Opcao;     // on the command line, without "--"
    const char* Chave;     // in a scale's section; nullptr: the section's name gives it
    const char* Valor;     // the value's name in --help
    const char* Descricao; // the option's line in --help
    bool Obrigatoria;      // a scale without it cannot be served
    // Checks `valor` and sets it; raises std::invalid_argument "<nome>: <why>".
    void (*Definir)(TVornConfigBalanca& config, const QString& valor, const QString& nome);
};
extern const std::array<TOpcaoBalanca, 9> OpcoesBalanca;

// The row of a section's key ("pos_ini"); nullptr for a key no scale takes.
const TOpcaoBalanca* OpcaoDaChave(const QString& chave);

// The value each row was given, if any, and how a refusal names the row.
using TValorDaOpcao = std::function<std::optional<QString>(const TOpcaoBalanca&)>;
using TNomeDaOpcao = std::function<QString(const TOpcaoBalanca&)>;

// A scale from the values given, each set through its row in the table's order; a
// required row without a value raises std::invalid_argument "<nome>: no <key> given".
TVornConfigBalanca BalancaDasOpcoes(const TValorDaOpcao& valor, const TNomeDaOpcao& nome);
