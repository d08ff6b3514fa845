#pragma once
// What VornUtil does differently on each platform, in VornUtilLinux.cpp and
// VornUtilWindows.cpp (the build takes one): the locked write of a log line.
#include <QByteArray>
#include <QString>

// Writes `dados` to `NomeArquivo` (appended, or replacing what was there) as
// GravarArquivoTexto describes: empty when done, else the reason it failed.
QString GravarNoArquivo(const QString& NomeArquivo, const QByteArray& dados, bool AcrescentarSeExistir);
