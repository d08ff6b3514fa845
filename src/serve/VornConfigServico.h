#pragma once
// TVornConfigServico: everything `vornbal serve` serves, put together once at start
// from the configuration file and the command line over it, and checked whole before
// anything is bound or opened.
#include "VornAcesso.h"
#include "VornConfigBalanca.h"
#include "VornMqttConfig.h"
#include "VornOpcao.h"

#include <QHostAddress>
#include <QList>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

struct TVornConfigServico {
    QList<TVornConfigBalanca> Balancas;                                   // in the configuration's order
    QList<QHostAddress> Enderecos{QHostAddress(QHostAddress::LocalHost)}; // all on one port
    quint16 Porta = 8765;
    TVornConfigAcesso Acesso;
    QString ArquivoToken;                // where Acesso.Token came from
    std::optional<TVornMqttConfig> Mqtt; // publish to this broker too
};

// The service's own settings: where it listens, the web origins it serves, its token.
using TOpcaoServico = TOpcaoConfig<TVornConfigServico>;
extern const std::array<TOpcaoServico, 3> OpcoesServico;

// The value an option of the command line was given, by its name without "--" (the
// values of a repeated option joined by blanks); nothing when it was not given.
using TOpcaoDaLinha = std::function<std::optional<QString>(const QString& opcao)>;

struct TVornServicoMontado {
    TVornConfigServico Config;
    QString Arquivo; // the configuration file as given; empty without one
};

// The service the command line describes: the scales, [service] and [mqtt] of its
// --config file with the command line's options over them (the scale options exclude
// --config), every setting through its row, then what only the whole can tell (a
// broker's settings together, discovery's sensors, a token for an address that is not
// loopback).  Reads the token and password files; binds and opens nothing else.
// Raises through RecusarOpcao, naming the setting where it was written.
TVornServicoMontado MontarConfigServico(const TOpcaoDaLinha& linha);
