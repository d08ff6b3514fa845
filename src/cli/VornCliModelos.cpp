// vornbal models: the model table.
#include "VornCliApoio.h"
#include "VornCliComandos.h"

#include "VornBALModelo.h"

// Walks the table by casting each index from 0 to QuantidadeModelos - 1 to TVornBALModelo, so the
// enum's values have to run from 0 without gaps.
int ComandoModels(const QStringList& argumentos) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Lists the scale models, one per line: ordinal, enum name and model name (ModeloStr),\n"
        "separated by tabs."));
    if (!AnalisarComando(p, QStringLiteral("models"), argumentos, QString())) return SaidaOk;
    // Checked before the loop, so a stray argument raises without a partial list on the output.
    if (!p.positionalArguments().isEmpty())
        throw EUso(QStringLiteral("unexpected argument '%1'").arg(p.positionalArguments().first()));
    for (int i = 0; i < QuantidadeModelos; ++i) {
        const TFichaModelo& ficha = FichaModelo(TVornBALModelo(i));
        EscreverLinha(QString::number(i) + QLatin1Char('\t') + QLatin1String(ficha.Nome) + QLatin1Char('\t') +
                      QLatin1String(ficha.ModeloStr));
    }
    return SaidaOk;
}
