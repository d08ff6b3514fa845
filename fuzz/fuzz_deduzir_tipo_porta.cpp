// The port kind of any name against any printer list (lines after the first are the
// list).  The kind is one of the known ones and does not depend on the letter case of
// the name.
#include "Fuzz.h"
#include "VornPortas.h"

#include <QStringList>

namespace {
QString Maiusculas(QString s) {
    for (QChar& c : s)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 'a' + 'A');
    return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    QStringList linhas = texto.split(u'\n');
    const QString porta = linhas.takeFirst();
    const TVornDeviceType tipo = DeduzirTipoPorta(porta, linhas);
    EXIGIR(tipo == dtSerial || tipo == dtParallel || tipo == dtFile || tipo == dtTCP ||
           tipo == dtRawPrinter || tipo == dtHook);
    EXIGIR(DeduzirTipoPorta(Maiusculas(porta), linhas) == tipo);
    // A name in the list is a printer unless an earlier rule claims it.
    if (linhas.contains(porta) && tipo != dtRawPrinter) EXIGIR(DeduzirTipoPorta(porta, {}) == tipo);
    return 0;
}
