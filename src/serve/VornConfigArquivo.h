#pragma once
// TVornConfigArquivo: what the service's configuration file gives, read and checked
// once at start: its scales, one section each, and its [mqtt] section.
#include "VornConfigBalanca.h"
#include "VornMqttConfig.h"

#include <QList>
#include <QString>

#include <optional>

struct TVornConfigArquivo {
    QList<TVornConfigBalanca> Balancas;
    // The [mqtt] section's settings over the defaults, each checked on its own
    // (DefinirOpcaoMqtt) but not yet together (ValidarConfigMqtt): the command line's
    // come over them first.  Nothing when the section sets nothing.
    std::optional<TVornMqttConfig> Mqtt;
};

// The INI file `arquivo`.  Each section but [mqtt] is a scale, the section's name its
// id, its keys those of OpcoesBalanca (model and port required).  A file without a
// scale section gives none: a service installed before its scale is configured runs
// and says where to add one.  A section or a key given twice is refused (an INI reader
// would merge or overwrite them silently), and so is an unknown key and any value its
// row's check refuses.  Raises std::invalid_argument naming the file, the section and
// the key at fault ("mqtt KEY" for the broker's settings, as on the command line).
TVornConfigArquivo LerConfigArquivo(const QString& arquivo);
