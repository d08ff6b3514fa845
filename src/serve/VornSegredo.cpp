/*
 * Reads a secret from the first line of a file, refusing a file that is open to others.
 */
#include "VornSegredo.h"

#include "VornErros.h"

#include <QFile>

#include <sys/stat.h>

QByteArray LerSegredo(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EVornErro(QStringLiteral("cannot read '%1': %2").arg(arquivo, f.errorString()));
    // Asks the open handle, not the path, so the file checked is the one read.
    struct stat st {};
    if (::fstat(f.handle(), &st) == 0 && (st.st_mode & S_IROTH))
        throw EVornErro(QStringLiteral("'%1' can be read by every user; run: chmod o-r '%1'").arg(arquivo));
    // Room for 4096 bytes, CR LF and one more, so an overlong line shows.
    QByteArray linha = f.readLine(TamanhoMaximoSegredo + 3);
    while (linha.endsWith('\n') || linha.endsWith('\r'))
        linha.chop(1);
    if (linha.size() > TamanhoMaximoSegredo)
        throw EVornErro(QStringLiteral("'%1': the first line is longer than %2 characters")
                            .arg(arquivo)
                            .arg(TamanhoMaximoSegredo));
    return linha;
}
