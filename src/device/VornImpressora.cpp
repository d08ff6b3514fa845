#include "VornImpressora.h"

#include "VornErros.h"

namespace {
// "\\server\share" -> "share"; an empty text for any other form.
QString NomeCompartilhado(const QString& entrada) {
    if (!entrada.startsWith(QLatin1String("\\\\"))) return {};
    const qsizetype barra = entrada.indexOf(QLatin1Char('\\'), 2);
    return barra < 0 ? QString() : entrada.mid(barra + 1);
}
} // namespace

QString NomeImpressora(const QString& Porta) {
    return Porta.left(4).toUpper() == QLatin1String("RAW:") ? Porta.mid(4) : Porta;
}

int AcharImpressora(const QString& Porta, const TImpressoras& lista) {
    const QString nome = NomeImpressora(Porta);
    if (nome == QLatin1String("*")) {
        if (lista.Padrao >= 0) return lista.Padrao;
        if (!lista.Nomes.isEmpty()) return 0;
        throw EVornErro(QStringLiteral("Erro Nenhuma impressora Padrão foi detectada"));
    }
    for (qsizetype i = 0; i < lista.Nomes.size(); ++i)
        if (lista.Nomes[i].compare(nome, Qt::CaseInsensitive) == 0) return int(i);
    for (qsizetype i = 0; i < lista.Nomes.size(); ++i) {
        const QString share = NomeCompartilhado(lista.Nomes[i]);
        if (!share.isEmpty() && share.compare(nome, Qt::CaseInsensitive) == 0) return int(i);
    }
    throw EVornErro(QStringLiteral("Impressora não encontrada [%1]").arg(nome));
}
