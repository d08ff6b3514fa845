#pragma once
// Opening a document with the desktop's associated program: the one helper of the
// utility unit that needs the GUI module, kept apart so that only the window loads it.
#include <QString>
#include <QUrl>

// Opens a file or address with the desktop's associated program (never through a
// shell), without waiting for it.  Reports nothing: a missing file shows nothing.
void AbrirDocumento(const QString& Caminho);
void ExecutarComando(const QString& Comando, const QString& Parametros, bool Aguardar);
// What the opener receives: an address with a scheme as it is, anything else as a
// local file (relative names against the current folder); empty for a blank name.
QUrl EnderecoDoDocumento(const QString& Caminho);
