#pragma once
// TVornConfigBalanca: how the service reads one scale, from the command line or from a
// section of the configuration file.
#include "VornBALModelo.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// demand: only when a client asks; monitor: the scale sends by itself and the port is
// watched; poll: LePeso every interval.
enum class TVornModoLeitura { Demanda, Monitor, Sondagem };

// "demand", "monitor", "poll".
const char* NomeModo(TVornModoLeitura modo);

struct TVornConfigBalanca {
    QString Id = QStringLiteral("scale1");
    TVornBALModelo Modelo = balNenhum;
    QString Porta;
    QString Params; // the device's ParamsString
    TVornModoLeitura Modo = TVornModoLeitura::Demanda;
    int IntervaloMs = 200;
    QString ArqLOG;
    std::optional<int> PosIni;
    std::optional<int> PosFim;
};

// How a refusal names the key at fault: "scales.ini [a] port" in a file, "--port" on
// the command line.
using TNomeDaChave = std::function<QString(const char* chave)>;

// Refuses at start what the service could never serve, raising std::invalid_argument
// with the key's name:
//   port    a serial port the service can keep open and reopen: any path, which may be
//           missing for the moment, but one that exists must be a terminal; or
//           TCP:HOST:PORT with a port from 1 to 65535.  Not a file, printer or hook.
//   params  every setting the device reads, understood and within its range.
void ValidarConfigBalanca(const TVornConfigBalanca& config, const TNomeDaChave& nome);

// A scale id: letters, digits, '-', '_' and '.', 1 to 64 of them (it is a path segment
// of the API and a topic level).
bool IdValido(const QString& id);

// A mode by its name; nothing for an unknown one.
std::optional<TVornModoLeitura> LerModo(const QString& texto);

// The scales of an INI file, one section per scale (the section's name is the id):
//   model = balToledo        (required; name or ordinal)
//   port = /dev/ttyUSB0      (required)
//   params, mode, interval, log, pos_ini, pos_fim   (optional)
// The [mqtt] section belongs to the MQTT publisher and is skipped.  A file without a
// scale section gives none: a service installed before its scale is configured runs
// and says where to add one.  A section or a key given twice is refused (an INI reader
// would merge or overwrite them silently), and so is what ValidarConfigBalanca
// refuses.  Raises std::invalid_argument with the file, the section and the key at
// fault.
QList<TVornConfigBalanca> LerConfigBalancas(const QString& arquivo);
