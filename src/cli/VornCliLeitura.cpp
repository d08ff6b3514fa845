/*
 * Builds the text of one reading, as a tab-separated line or as a JSON record. Both word the
 * message through MensagemDoPeso, but only the line flattens it.
 */
#include "VornCliLeitura.h"

#include "VornApresentacao.h"
#include "VornUtil.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>

namespace {
QString MensagemEmUmaLinha(double peso) {
    // Blanks at the end of each part go before the join: "AB  \r\nCD " becomes "AB / CD".
    QStringList linhas = MensagemDoPeso(peso).split(QStringLiteral("\r\n"));
    for (QString& l : linhas)
        while (l.endsWith(QLatin1Char(' ')))
            l.chop(1);
    return linhas.join(QStringLiteral(" / "));
}
} // namespace

QString LinhaDeLeitura(double peso, const QByteArray& resposta) {
    return FormatarPesoJanela(peso) + QLatin1Char('\t') + MensagemEmUmaLinha(peso) + QLatin1Char('\t') +
           FormatarResposta(resposta);
}

QString JsonDeLeitura(const TVornLeitura& leitura, double milissegundos) {
    QJsonObject objeto = leitura.ParaJson();
    objeto.insert(QStringLiteral("message"), MensagemDoPeso(leitura.Codigo));
    // Keeps one decimal: 12.34 becomes 123.4, rounds to 123 and gives 12.3.
    objeto.insert(QStringLiteral("elapsed_ms"), std::round(milissegundos * 10) / 10);
    return QString::fromUtf8(QJsonDocument(objeto).toJson(QJsonDocument::Compact));
}
