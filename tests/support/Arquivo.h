#pragma once
// A file's bytes as a test compares them.
#include <QByteArray>
#include <QFile>
#include <QString>

// The whole file; "<missing>" when it cannot be read, so that a missing file never
// passes for an empty one.
inline QByteArray LerArquivo(const QString& nome) {
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes a secret (a token or a password) as its owner alone may read it: the service
// refuses one that others can read.
inline QString GravarSegredo(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly)) f.write(conteudo);
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return caminho;
}
