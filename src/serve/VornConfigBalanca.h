#pragma once
// TVornConfigBalanca: how the service reads one scale, and the checks of what it
// could never serve.
#include "VornBALModelo.h"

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

// Each check below raises std::invalid_argument with the text "<nome>: <why>", `nome`
// naming the key at fault as its caller writes it ("scales.ini [a] port" in a file,
// "--port" on the command line): the same refusal wherever the value was written.

// A port the service can keep open and reopen: any path, which may be missing for the
// moment, but one that exists must be a terminal; or TCP:HOST:PORT with a port from 1
// to 65535.  Not a file, printer or hook.
void ValidarPorta(const QString& porta, const QString& nome);

// Line settings whose every value the device reads and takes (within its ranges), each
// key once and none inside another word.
void ValidarParams(const QString& params, const QString& nome);

// A scale id: letters, digits, '-', '_' and '.', 1 to 64 of them, and neither "." nor
// ".." (it is a path segment of the API and a topic level).
bool IdValido(const QString& id);

// A mode by its name; nothing for an unknown one.
std::optional<TVornModoLeitura> LerModo(const QString& texto);
