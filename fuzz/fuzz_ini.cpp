// The configuration file's reader on any bytes: it gives sections or refuses with
// std::invalid_argument, nothing else.  What it gives is what the file says: no section
// or key twice, lines in order, values without the characters it refuses, no blanks
// around names and values, no control characters but tabs.
#include "Fuzz.h"
#include "VornIni.h"

#include <QSet>

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    QList<TSecaoIni> secoes;
    try {
        secoes = InterpretarIni(QByteArrayView(dados, qsizetype(tamanho)), QStringLiteral("f.ini"));
    } catch (const std::invalid_argument&) {
        return 0;
    }
    QSet<QString> nomes;
    int linha = 0;
    for (const TSecaoIni& secao : secoes) {
        EXIGIR(!nomes.contains(secao.Nome) && secao.Nome == secao.Nome.trimmed());
        nomes.insert(secao.Nome);
        EXIGIR(secao.Linha > linha);
        linha = secao.Linha;
        QSet<QString> chaves;
        for (const TChaveIni& c : secao.Chaves) {
            EXIGIR(c.Linha > linha);
            linha = c.Linha;
            EXIGIR(!c.Chave.isEmpty() && !chaves.contains(c.Chave));
            chaves.insert(c.Chave);
            EXIGIR(!c.Valor.contains(QLatin1Char('"')) && !c.Valor.contains(QLatin1Char(';')));
            EXIGIR(c.Valor == c.Valor.trimmed() && c.Chave == c.Chave.trimmed());
            EXIGIR(!c.Chave.contains(QLatin1Char('=')));
            for (const QString& texto : {c.Chave, c.Valor, secao.Nome})
                for (const QChar q : texto)
                    EXIGIR(q.unicode() >= 0x20 || q == QLatin1Char('\t'));
        }
    }
    return 0;
}
