#pragma once
// TVornConfigBalanca: how the service reads one scale, from the command line or from a
// section of the configuration file.
#include "VornBALModelo.h"

#include <QList>
#include <QString>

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

// The port is one the service can keep open and reopen: a serial port (any path; it may
// be missing for the moment) or TCP.  Raises std::invalid_argument naming the scale for
// a file, printer or hook port and for an empty one.
void ValidarPortaDoServico(const TVornConfigBalanca& config);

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
// scale section gives none: a service installed before its scale is configured
// runs and says where to add one.  Raises
// std::invalid_argument with the file, the section and the key at fault.
QList<TVornConfigBalanca> LerConfigBalancas(const QString& arquivo);
