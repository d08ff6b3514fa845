#include "VornProgramaDocumento.h"

#include <QMimeDatabase>
#include <QProcess>

bool NenhumProgramaAbre(const QString& Caminho) {
    const QString tipo = QMimeDatabase().mimeTypeForFile(Caminho).name();
    QProcess consulta;
    consulta.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), tipo});
    if (!consulta.waitForStarted(10000)) return true;
    if (!consulta.waitForFinished(10000)) {
        consulta.kill();
        consulta.waitForFinished();
        return false;
    }
    return consulta.exitStatus() == QProcess::NormalExit && consulta.exitCode() == 0 &&
           consulta.readAllStandardOutput().trimmed().isEmpty();
}
