#pragma once
// Durations given in seconds on the command line, kept in 64-bit milliseconds so a
// long one can neither overflow nor wrap into a short one.
#include <QCommandLineParser>
#include <QString>

#include <optional>

// The longest duration accepted: 365 days.
constexpr qint64 DuracaoMaximaSegundos = 365LL * 24 * 60 * 60;

// Option `nome` in milliseconds when given: a whole number of seconds from 0 to
// DuracaoMaximaSegundos, else EUso.
std::optional<qint64> LerDuracaoMs(const QCommandLineParser& parser, const QString& nome);

// Ends the event loop with `saida` once `ms` milliseconds have passed.
void EncerrarApos(qint64 ms, int saida);
