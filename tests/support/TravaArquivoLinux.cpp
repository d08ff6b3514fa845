#include "TravaArquivo.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TTravaArquivo::TTravaArquivo(const QString& nome) {
    fArquivo = ::open(QFile::encodeName(nome).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    fTravada = fArquivo >= 0 && ::flock(int(fArquivo), LOCK_EX) == 0;
}

TTravaArquivo::~TTravaArquivo() {
    Soltar();
}

bool TTravaArquivo::Acrescentar(const QByteArray& bytes) {
    return fArquivo >= 0 && ::write(int(fArquivo), bytes.constData(), size_t(bytes.size())) == bytes.size();
}

void TTravaArquivo::Soltar() {
    if (fArquivo < 0) return;
    ::flock(int(fArquivo), LOCK_UN);
    ::close(int(fArquivo));
    fArquivo = -1;
    fTravada = false;
}

int DescritoresAbertos() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d))
            ++n;
        ::closedir(d);
    }
    return n;
}
