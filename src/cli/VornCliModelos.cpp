// vornbal models: the model table as the component sees it.
#include "VornCliApoio.h"
#include "VornCliComandos.h"

#include "VornBAL.h"

int ComandoModels(const QStringList& argumentos) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Lists the scale models, one per line: ordinal, enum name and model name (ModeloStr),\n"
        "separated by tabs."));
    if (!AnalisarComando(p, QStringLiteral("models"), argumentos, QString())) return SaidaOk;
    if (!p.positionalArguments().isEmpty())
        throw EUso(QStringLiteral("unexpected argument '%1'").arg(p.positionalArguments().first()));
    TVornBAL bal;
    for (int i = 0; i < QuantidadeModelos; ++i) {
        const auto modelo = TVornBALModelo(i);
        bal.SetModelo(modelo);
        EscreverLinha(QString::number(i) + QLatin1Char('\t') + NomeModelo(modelo) + QLatin1Char('\t') +
                      bal.ModeloStr());
    }
    return SaidaOk;
}
