/*
 * Reads a whole number of seconds from the command line as milliseconds, and stops the
 * application's event loop at a deadline. The reader bounds the value before multiplying it; the
 * timer rearms itself until the deadline has passed.
 */
#include "VornCliDuracao.h"

#include "VornCliApoio.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <algorithm>
#include <climits>

std::optional<qint64> LerDuracaoMs(const QCommandLineParser& parser, const QString& nome) {
    if (!parser.isSet(nome)) return std::nullopt;
    const QString texto = parser.value(nome);
    bool ok = false;
    const qint64 segundos = texto.trimmed().toLongLong(&ok);
    if (!ok || segundos < 0 || segundos > DuracaoMaximaSegundos)
        throw EUso(QStringLiteral("--%1 takes a whole number of seconds from 0 to %2 (365 days), not '%3'")
                       .arg(nome)
                       .arg(DuracaoMaximaSegundos)
                       .arg(texto));
    // Cannot overflow: the bound above is 31,536,000 s, so the product is at most 31,536,000,000
    // ms.
    return segundos * 1000;
}

void EncerrarApos(qint64 ms, int saida) {
    // A timer counts in int milliseconds (under 25 days): a longer wait goes in steps
    // towards one deadline.
    const QDeadlineTimer prazo(ms);
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    // 30 days are 2,592,000,000 ms: the first step takes 2,147,483,647 and the timeout rearms for
    // the remaining 444,516,353 or so.
    const auto passo = [](qint64 resta) { return int(std::min<qint64>(resta, INT_MAX)); };
    QObject::connect(timer, &QTimer::timeout, timer, [timer, prazo, saida, passo] {
        const qint64 resta = prazo.remainingTime();
        if (resta > 0)
            timer->start(passo(resta));
        else
            QCoreApplication::exit(saida);
    });
    timer->start(passo(ms));
}
