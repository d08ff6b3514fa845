#include "VornConfigPorta.h"

#include "VornPortas.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>
#include <sys/sysmacros.h>

bool DispositivoPorVir(const QString& porta) {
    if (TipoDaPorta(porta) != dtFile || DeduzirTipoPorta(porta, QStringList(), true) != dtSerial)
        return false;
    struct stat st {};
    return ::stat(QFile::encodeName(porta).constData(), &st) != 0 && errno == ENOENT;
}

// The kernel lists every character device by its class; pseudo-terminals have no
// entry there and pass.
bool DispositivoSemTerminal(const QString& porta) {
    struct stat st {};
    if (::stat(QFile::encodeName(porta).constData(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const QString classe =
        QFileInfo(
            QStringLiteral("/sys/dev/char/%1:%2/subsystem").arg(major(st.st_rdev)).arg(minor(st.st_rdev)))
            .symLinkTarget();
    return !classe.isEmpty() && QFileInfo(classe).fileName() != QLatin1String("tty");
}
