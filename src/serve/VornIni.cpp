#include "VornIni.h"

#include "VornApresentacao.h"
#include "VornOpcao.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>

namespace {

bool Branco(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView Aparado(QByteArrayView texto) {
    while (!texto.isEmpty() && Branco(texto.front()))
        texto = texto.sliced(1);
    while (!texto.isEmpty() && Branco(texto.back()))
        texto.chop(1);
    return texto;
}

} // namespace

QList<TSecaoIni> InterpretarIni(QByteArrayView conteudo, const QString& nome) {
    QList<TSecaoIni> secoes;
    QHash<QString, int> linhasDasSecoes;
    QHash<QString, int> linhasDasChaves;
    int numero = 0;
    for (qsizetype inicio = 0; inicio < conteudo.size();) {
        qsizetype fim = conteudo.indexOf('\n', inicio);
        if (fim < 0) fim = conteudo.size();
        QByteArrayView bruta = conteudo.sliced(inicio, fim - inicio);
        inicio = fim + 1;
        ++numero;
        const QString onde = QStringLiteral("%1:%2").arg(nome).arg(numero);
        if (bruta.endsWith('\r')) bruta.chop(1);
        if (bruta.size() > MaiorLinhaIni)
            RecusarOpcao(onde, QStringLiteral("the line is longer than %1 bytes").arg(MaiorLinhaIni));
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString linha = utf8(Aparado(bruta));
        if (utf8.hasError()) RecusarOpcao(onde, QStringLiteral("the line is not UTF-8"));
        // A NUL, a lone CR or an escape (C0 or C1) would reach ports, paths and the log as
        // they are.
        if (std::any_of(linha.begin(), linha.end(),
                        [](QChar c) { return CaractereDeControle(c.unicode()) && c != QLatin1Char('\t'); }))
            // A file saved with CR alone at its line ends is one line full of them.
            RecusarOpcao(onde, linha.contains(QLatin1Char('\r'))
                                   ? QStringLiteral("a carriage return inside the line (lines end with LF "
                                                    "or CR LF)")
                                   : QStringLiteral("a control character in the line"));
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            const QString secao = linha.mid(1, linha.size() - 2).trimmed();
            const QString ondeSecao = onde + QStringLiteral(" [") + secao + QLatin1Char(']');
            if (const auto antes = linhasDasSecoes.constFind(secao); antes != linhasDasSecoes.constEnd())
                RecusarOpcao(ondeSecao,
                             QStringLiteral("the section is given twice (first on line %1)").arg(*antes));
            linhasDasSecoes.insert(secao, numero);
            linhasDasChaves.clear();
            secoes.append({numero, secao, {}});
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual <= 0 || linha.startsWith(QLatin1Char('[')))
            RecusarOpcao(onde, QStringLiteral("expected [SECTION], KEY = VALUE or a comment (; or #)"));
        if (secoes.isEmpty()) RecusarOpcao(onde, QStringLiteral("a key before the first [SECTION]"));
        TSecaoIni& secao = secoes.last();
        const QString chave = linha.left(igual).trimmed();
        const QString valor = linha.mid(igual + 1).trimmed();
        if (chave.isEmpty())
            RecusarOpcao(onde, QStringLiteral("expected [SECTION], KEY = VALUE or a comment (; or #)"));
        const QString ondeChave = onde + QStringLiteral(" [") + secao.Nome + QStringLiteral("] ") + chave;
        if (const auto antes = linhasDasChaves.constFind(chave); antes != linhasDasChaves.constEnd())
            RecusarOpcao(
                ondeChave,
                QStringLiteral("the key is given twice in the section (first on line %1)").arg(*antes));
        if (valor.contains(QLatin1Char('"')))
            RecusarOpcao(ondeChave,
                         QStringLiteral("a double quote in the value (a value is taken as written, "
                                        "to the end of its line: leave the quotes out)"));
        if (valor.contains(QLatin1Char(';')))
            RecusarOpcao(ondeChave, QStringLiteral("a ';' in the value (a comment takes a line of its own)"));
        linhasDasChaves.insert(chave, numero);
        secao.Chaves.append({numero, chave, valor});
    }
    return secoes;
}

QList<TSecaoIni> LerIni(const QString& arquivo) {
    if (!QFileInfo(arquivo).isFile()) RecusarOpcao(arquivo, QStringLiteral("no such file"));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) RecusarOpcao(arquivo, f.errorString());
    // One byte more than the limit tells a file that is too large, whatever its size says.
    const QByteArray conteudo = f.read(MaiorArquivoIni + 1);
    if (conteudo.size() > MaiorArquivoIni)
        RecusarOpcao(arquivo, QStringLiteral("larger than %1 bytes (1 MiB), more than a configuration needs")
                                  .arg(MaiorArquivoIni));
    return InterpretarIni(conteudo, arquivo);
}
