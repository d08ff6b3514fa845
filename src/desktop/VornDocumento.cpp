#include "VornDocumento.h"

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

void AbrirDocumento(const QString& Caminho) {
    ExecutarComando(Caminho, QString(), false);
}
