#include "VornOpcoesBalanca.h"

namespace {

int Inteiro(const QString& texto, int minimo, const QString& nome) {
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    if (!ok || valor < minimo)
        RecusarOpcao(nome, QStringLiteral("a whole number of at least %1, not '%2'").arg(minimo).arg(texto));
    return valor;
}

void DefinirModelo(TVornConfigBalanca& c, const QString& valor, const QString& nome) {
    const auto modelo = ModeloDoNome(valor);
    if (!modelo) RecusarOpcao(nome, ModeloDesconhecido(valor));
    c.Modelo = *modelo;
}

void DefinirPorta(TVornConfigBalanca& c, const QString& valor, const QString& nome) {
    ValidarPorta(valor, nome);
    c.Porta = valor;
}

void DefinirParams(TVornConfigBalanca& c, const QString& valor, const QString& nome) {
    ValidarParams(valor, nome);
    c.Params = valor;
}

void DefinirModo(TVornConfigBalanca& c, const QString& valor, const QString& nome) {
    const auto modo = LerModo(valor);
    if (!modo) RecusarOpcao(nome, QStringLiteral("demand, monitor or poll, not '%1'").arg(valor));
    c.Modo = *modo;
}

// At least 1, so a poll interval is never zero or negative.
void DefinirIntervalo(TVornConfigBalanca& c, const QString& valor, const QString& nome) {
    c.IntervaloMs = Inteiro(valor, 1, nome);
}

void DefinirId(TVornConfigBalanca& c, const QString& valor, const QString& nome) {
    if (!IdValido(valor))
        RecusarOpcao(
            nome, QStringLiteral(
                      "a scale id takes letters, digits, '-', '_' and '.' (at most 64), and is not . or .."));
    c.Id = valor;
}

// Takes any text, so the name for a refusal goes unused; the parameter is there to fit the type of
// Definir.
void DefinirLog(TVornConfigBalanca& c, const QString& valor, const QString&) {
    c.ArqLOG = valor;
}

// Zero is allowed here, unlike for the interval.
void DefinirPosIni(TVornConfigBalanca& c, const QString& valor, const QString& nome) {
    c.PosIni = Inteiro(valor, 0, nome);
}

void DefinirPosFim(TVornConfigBalanca& c, const QString& valor, const QString& nome) {
    c.PosFim = Inteiro(valor, 0, nome);
}
} // namespace

// The order counts: values are set in it, so with several bad ones the earliest row is the one
// reported.
const std::array<TOpcaoBalanca, 9> OpcoesBalanca{{
    {"model", "model", "MODEL", "Scale model: enum name (balToledo, any letter case) or ordinal 0-17.", true,
     DefinirModelo},
    {"port", "port", "PORT", "Serial port (any path, e.g. /dev/serial/by-id/...) or TCP:host:port.", true,
     DefinirPorta},
    {"params", "params", "STRING", "Line settings, e.g. \"BAUD=19200 DATA=7 PARITY=E\".", false,
     DefinirParams},
    {"mode", "mode", "MODE", "demand (default), monitor or poll.", false, DefinirModo},
    {"interval", "interval", "MS",
     "Poll interval in ms (default 200); monitor mode reads each frame as it arrives.", false,
     DefinirIntervalo},
    {"id", nullptr, "ID", "The scale's id in the API (default scale1).", false, DefinirId},
    {"log", "log", "FILE", "Communication log file (appended).", false, DefinirLog},
    {"pos-ini", "pos_ini", "N", "Weight field start (PosIni), for the models that read one.", false,
     DefinirPosIni},
    {"pos-fim", "pos_fim", "N", "Weight field length (PosFim), for the models that read one.", false,
     DefinirPosFim},
}};

TVornConfigBalanca BalancaDasOpcoes(const TValorDaOpcao& valor, const TNomeDaOpcao& nome) {
    TVornConfigBalanca c;
    for (const TOpcaoBalanca& o : OpcoesBalanca) {
        const std::optional<QString> dado = valor(o);
        if (dado)
            o.Definir(c, *dado, nome(o));
        else if (o.Obrigatoria)
            RecusarOpcao(nome(o), QStringLiteral("no %1 given").arg(QLatin1String(o.Chave)));
    }
    return c;
}
