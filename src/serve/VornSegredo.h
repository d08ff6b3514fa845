#pragma once
// The service's secrets (the API token, the broker password) each come from the first
// line of a file of their own, read once at start.
#include <QByteArray>
#include <QString>

// The longest first line a secret file may have, its line break aside.
constexpr int TamanhoMaximoSegredo = 4096;

// The first line of `arquivo` without its line break.  Raises EVornErro, with the file
// named, when it cannot be read, when others may read it (with the chmod that mends
// it), or when the line is longer than TamanhoMaximoSegredo: a secret cut short
// would fail later and far from its cause.
QByteArray LerSegredo(const QString& arquivo);
