#include "VornSegredo.h"

#include "VornErros.h"
#include "VornSegredoPlataforma.h"

QByteArray LerSegredo(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EVornErro(QStringLiteral("cannot read '%1': %2").arg(arquivo, f.errorString()));
    RecusarSegredoAberto(f, arquivo);
    QByteArray linha = f.readLine(TamanhoMaximoSegredo + 3);
    while (linha.endsWith('\n') || linha.endsWith('\r'))
        linha.chop(1);
    if (linha.size() > TamanhoMaximoSegredo)
        throw EVornErro(QStringLiteral("'%1': the first line is longer than %2 characters")
                            .arg(arquivo)
                            .arg(TamanhoMaximoSegredo));
    return linha;
}
