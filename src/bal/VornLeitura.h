#pragma once
// TVornLeitura: one reading as the service, the CLI's JSON and MQTT report it: a
// status beside the weight, so a reader never has to tell "unstable" from "-1 kg".
#include "VornBALModelo.h"
#include "VornCodigos.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

enum class TVornEstadoLeitura { Estavel, Instavel, Zero, AbaixoDeZero, Sobrepeso, Erro, Offline };

// "stable", "unstable", "zero", "under_zero", "overload", "error", "offline".
const char* NomeEstado(TVornEstadoLeitura estado);

// The status of a value the component returned.  The exact codes are always codes;
// any other value at or below zero is a weight below zero for the models whose
// protocols carry one (Toledo 2090, Digitron, Libratek).  The other models never
// report such a weight, so their values are read as the window reads them: the code
// the value truncates to, and an error when it truncates to none.
TVornEstadoLeitura ClassificarPeso(TVornBALModelo modelo, double valor);

struct TVornLeitura {
    QString Balanca; // the scale's id
    TVornEstadoLeitura Estado = TVornEstadoLeitura::Offline;
    double Codigo = VornCodigo::Erro; // the number the component returned
    QByteArray Resposta;              // the reply's bytes
    QDateTime Momento;                // UTC
    quint64 Seq = 0;                  // per scale

    // Kilograms when the status is stable; nothing otherwise.
    std::optional<double> Peso() const;
    // {"scale", "status", "weight" (null unless stable), "code", "unit": "kg",
    //  "reply_hex", "reply" (spelt as the log spells it: "[STX]001250[ETX]"), "ts" (ISO 8601 UTC
    //  with ms), "seq"}
    QJsonObject ParaJson() const;
};

// A reading of `valor` from `modelo`, classified.
TVornLeitura NovaLeitura(const QString& balanca, TVornBALModelo modelo, double valor,
                         const QByteArray& resposta, const QDateTime& momento, quint64 seq);
