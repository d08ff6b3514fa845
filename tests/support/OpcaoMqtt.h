#pragma once
// A broker setting applied by its key in [mqtt] through its row of OpcoesMqtt, as the
// configuration file applies it, for tests that build a configuration without a file.
#include "VornMqttConfig.h"

#include <stdexcept>

// A key the table does not hold is a fault of the test, not a refusal: it raises
// std::logic_error, which no test expects.
inline void DefinirOpcaoMqtt(TVornMqttConfig& config, const QString& chave, const QString& valor) {
    const TOpcaoMqtt* opcao = OpcaoDaChave(OpcoesMqtt, chave);
    if (!opcao) throw std::logic_error("no [mqtt] key " + chave.toStdString());
    opcao->Definir(config, valor, QStringLiteral("mqtt ") + chave);
}
