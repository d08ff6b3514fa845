#pragma once
// The settings of one scale, one row each: its option of `vornbal serve`, its key in a
// scale's section of the configuration file, and the check both go through, so that a
// value is refused the same way wherever it is written.
#include "VornConfigBalanca.h"
#include "VornOpcao.h"

#include <array>
#include <functional>
#include <optional>

// The id's row has no key: the section's name gives it.
using TOpcaoBalanca = TOpcaoConfig<TVornConfigBalanca>;
extern const std::array<TOpcaoBalanca, 9> OpcoesBalanca;

// The value each row was given, if any, and how a refusal names the row.
using TValorDaOpcao = std::function<std::optional<QString>(const TOpcaoBalanca&)>;
using TNomeDaOpcao = std::function<QString(const TOpcaoBalanca&)>;

// A scale from the values given, each set through its row in the table's order; a
// required row without a value raises std::invalid_argument "<nome>: no <key> given".
TVornConfigBalanca BalancaDasOpcoes(const TValorDaOpcao& valor, const TNomeDaOpcao& nome);
