#pragma once
// The communication log as a test compares it: lines with masked time stamps, and the
// header every activation writes.
#include "Arquivo.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

// The file split at CR LF; the piece after the last CR LF (empty for a complete
// file) is left out.  Date-times become <DATAHORA> and times <HORA>, written with
// the separators '/' and ':' of the default test settings.
inline QList<QByteArray> LinhasDoLog(const QString& nome, QChar data = '/', QChar hora = ':') {
    const QString d = QRegularExpression::escape(data), h = QRegularExpression::escape(hora);
    const QRegularExpression dataHora(
        QStringLiteral(R"(\d\d%1\d\d%1\d\d \d\d%2\d\d%2\d\d%2\d\d\d)").arg(d, h));
    const QRegularExpression soHora(QStringLiteral(R"(\d\d%1\d\d%1\d\d%1\d\d\d)").arg(h));
    QList<QByteArray> linhas = LerArquivo(nome).split('\n');
    QList<QByteArray> saida;
    for (qsizetype i = 0; i + 1 < linhas.size(); ++i) {
        QByteArray l = linhas[i];
        if (!l.endsWith('\r')) {
            saida << "<LF WITHOUT CR>";
            continue;
        }
        l.chop(1);
        if (l.contains('\r')) saida << "<CR WITHOUT LF>";
        QString t = QString::fromLatin1(l);
        t.replace(dataHora, QStringLiteral("<DATAHORA>")).replace(soHora, QStringLiteral("<HORA>"));
        saida << t.toLatin1();
    }
    if (!linhas.isEmpty() && !linhas.last().isEmpty()) saida << "<UNFINISHED: " + linhas.last() + ">";
    return saida;
}

// The five lines the activation header shows as.
inline QList<QByteArray> CabecalhoEsperado(const QByteArray& porta, const QByteArray& device,
                                           const QByteArray& modelo = "Generica") {
    const QByteArray tracos(80, '-');
    return {QByteArray(), tracos,
            "ATIVAR - <DATAHORA> - Modelo: " + modelo + " - Porta: " + porta + "         Device: " + device,
            tracos, QByteArray()};
}
