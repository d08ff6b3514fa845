#include "VornSegredoPlataforma.h"

#include "VornErros.h"

#include <sys/stat.h>

void RecusarSegredoAberto(QFile& f, const QString& arquivo) {
    struct stat st {};
    if (::fstat(f.handle(), &st) == 0 && (st.st_mode & S_IROTH))
        throw EVornErro(QStringLiteral("'%1' can be read by every user; run: chmod o-r '%1'").arg(arquivo));
}
