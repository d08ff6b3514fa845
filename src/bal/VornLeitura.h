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
// protocols carry one (their row says so: Toledo 2090, Digitron, Libratek).  The others never
// report such a weight, so their values are read as the window reads them: the code
// the value truncates to, and an error when it truncates to none.
TVornEstadoLeitura ClassificarPeso(TVornBALModelo modelo, double valor);

struct TVornLeitura {
    QString Balanca; // the scale's id
    TVornEstadoLeitura Estado = TVornEstadoLeitura::Offline;
    double Codigo = VornCodigo::Erro; // the number the component returned
    QByteArray Resposta;              // the reply's bytes: all the lines of a reading of several
    QDateTime Momento;                // UTC
    quint64 Seq = 0;                  // per scale
    QString Detalhe;                  // why the status is an error, when the record knows

    // Kilograms when the status is stable; nothing otherwise.
    std::optional<double> Peso() const;
    // {"type": "reading", "scale", "status", "weight" (null unless stable), "code", "unit": "kg",
    //  "reply_hex", "reply" (spelt as the log spells it: "[STX]001250[ETX]"), "ts" (ISO 8601 UTC
    //  with ms), "seq", and "detail" when there is one}, as compact JSON text: byte for
    //  byte what QJsonDocument writes of that object.
    QByteArray JsonCompacto() const;
    // The same as an object, for callers that embed it or add to it.
    QJsonObject ParaJson() const;
};

// The details of an error record: "unrecognised reply" for a reply the model does
// not read, "no reply" when nothing came.
extern const char* const RespostaNaoReconhecida;
extern const char* const SemResposta;

// A reading of `valor` that `modelo` gave for `resposta`, classified.  The status is
// what the value says, except that a reply the model does not read (`reconhecida`
// false: the read itself found it without the shape of the model's frames, or could
// not read its weight field) is an error ("unrecognised reply", or "no reply" when
// nothing came), whatever the value: the 0 a model's rules give for noise or for
// silence is no empty scale.  The code stays the value.
TVornLeitura NovaLeitura(const QString& balanca, TVornBALModelo modelo, double valor,
                         const QByteArray& resposta, bool reconhecida, const QDateTime& momento, quint64 seq);

// The record of a scale whose port is lost: offline, no reply.
TVornLeitura LeituraOffline(const QString& balanca, const QDateTime& momento, quint64 seq);
