#include "VornIni.h"

#include "VornApresentacao.h"
#include "VornOpcao.h"
#include "VornTexto.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>

namespace {

// The mark a Windows editor may write at the start of a file; anywhere else it is an
// invisible character in a name or a value.
constexpr QByteArrayView MarcaDeOrdem = "\xEF\xBB\xBF";

// The sections' names without letter case: a scale's id is a part of its URLs, where
// case counts, so [a] and [A] would be two scales a user meant as one.
QString SemCaixa(const QString& secao) {
    return secao.toLower();
}

} // namespace

QList<TSecaoIni> InterpretarIni(QByteArrayView conteudo, const QString& nome) {
    QList<TSecaoIni> secoes;
    QHash<QString, int> indiceDasSecoes;
    QHash<QString, int> linhasDasChaves;
    int numero = 0;
    if (conteudo.startsWith(MarcaDeOrdem)) conteudo = conteudo.sliced(MarcaDeOrdem.size());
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
        // Each line is decoded on its own: a mark at a line's start stays a character.
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString linha = utf8(bruta);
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
        if (linha.contains(QChar(0xFEFF)))
            RecusarOpcao(onde, QStringLiteral("a byte order mark (U+FEFF) in the line (only the file's "
                                              "first bytes may hold one)"));
        // Blanks are the shared trim's (codes 0 to 32, of which only space and tab pass
        // the check above): a no-break space or a line separator is part of the text.
        const QByteArrayView texto = VornTexto::Aparar(bruta);
        if (texto.isEmpty() || texto.startsWith(';') || texto.startsWith('#')) continue;
        if (texto.startsWith('[') && texto.endsWith(']')) {
            const QString secao = QString::fromUtf8(VornTexto::Aparar(texto.sliced(1, texto.size() - 2)));
            const QString ondeSecao = onde + QStringLiteral(" [") + secao + QLatin1Char(']');
            if (const auto antes = indiceDasSecoes.constFind(SemCaixa(secao));
                antes != indiceDasSecoes.constEnd()) {
                const TSecaoIni& primeira = secoes.at(*antes);
                RecusarOpcao(
                    ondeSecao,
                    primeira.Nome == secao
                        ? QStringLiteral("the section is given twice (first on line %1)").arg(primeira.Linha)
                        : QStringLiteral("the same section as [%1] on line %2 but for letter "
                                         "case (ids in URLs tell case apart: write one)")
                              .arg(primeira.Nome)
                              .arg(primeira.Linha));
            }
            indiceDasSecoes.insert(SemCaixa(secao), secoes.size());
            linhasDasChaves.clear();
            secoes.append({numero, secao, {}});
            continue;
        }
        const qsizetype igual = texto.indexOf('=');
        if (igual <= 0 || texto.startsWith('['))
            RecusarOpcao(onde, QStringLiteral("expected [SECTION], KEY = VALUE or a comment (; or #)"));
        if (secoes.isEmpty()) RecusarOpcao(onde, QStringLiteral("a key before the first [SECTION]"));
        TSecaoIni& secao = secoes.last();
        const QString chave = QString::fromUtf8(VornTexto::Aparar(texto.first(igual)));
        const QString valor = QString::fromUtf8(VornTexto::Aparar(texto.sliced(igual + 1)));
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
