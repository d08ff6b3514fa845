#include "VornDocumento.h"

#include <QDesktopServices>

void ExecutarComando(const QString& Comando, const QString& Parametros, bool Aguardar) {
    // The desktop's opener takes one file or address and hands it to the program
    // associated with it; no shell is in the way, so nothing in the name can run as
    // a command.  It never waits for that program, and has no place for parameters.
    Q_UNUSED(Parametros);
    Q_UNUSED(Aguardar);
    const QUrl endereco = EnderecoDoDocumento(Comando);
    if (endereco.isEmpty()) return;
    QDesktopServices::openUrl(endereco);
}
