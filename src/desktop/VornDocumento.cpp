#include "VornDocumento.h"

#include <QDesktopServices>
#include <QFileInfo>

QUrl EnderecoDoDocumento(const QString& Caminho) {
    const QString alvo = Caminho.trimmed();
    if (alvo.isEmpty()) return {};
    // An address with a scheme ("https:", "mailto:") goes as it is; anything else is
    // a file, resolved against the current folder.  A one-letter scheme is a drive
    // letter, never an address.
    const QUrl endereco(alvo, QUrl::StrictMode);
    if (endereco.isValid() && endereco.scheme().size() > 1) return endereco;
    return QUrl::fromLocalFile(QFileInfo(alvo).absoluteFilePath());
}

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

void AbrirDocumento(const QString& Caminho) {
    ExecutarComando(Caminho, QString(), false);
}
