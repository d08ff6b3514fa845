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
