#pragma once
// A setting of the service, one row each: its option of `vornbal serve`, its key in a
// section of the configuration file, and the check both go through, so that a value is
// refused the same way wherever it is written.  The scales' rows (OpcoesBalanca), the
// broker's (OpcoesMqtt) and the service's own (OpcoesServico) are tables of these.
#include <QString>

#include <array>
#include <stdexcept>

// Every refusal of a setting is a std::invalid_argument "<nome>: <why>", `nome` naming
// the setting as its caller wrote it ("scales.ini:3 [a] port", "--port", "mqtt qos").
[[noreturn]] inline void RecusarOpcao(const QString& nome, const QString& motivo) {
    throw std::invalid_argument((nome + QStringLiteral(": ") + motivo).toStdString());
}

template <class TConfig> struct TOpcaoConfig {
    const char* Opcao;     // on the command line, without "--"
    const char* Chave;     // in its section; nullptr: not in the file
    const char* Valor;     // the value's name in --help; nullptr: a switch, the key's "true"
    const char* Descricao; // the option's line in --help
    bool Obrigatoria;      // the setting cannot be left out
    // Checks `valor` and sets it; raises through RecusarOpcao.
    void (*Definir)(TConfig& config, const QString& valor, const QString& nome);
};

// The row of a section's key; nullptr for a key the table does not hold.
template <class TConfig, std::size_t N>
const TOpcaoConfig<TConfig>* OpcaoDaChave(const std::array<TOpcaoConfig<TConfig>, N>& tabela,
                                          const QString& chave) {
    for (const TOpcaoConfig<TConfig>& o : tabela)
        if (o.Chave && chave == QLatin1String(o.Chave)) return &o;
    return nullptr;
}
