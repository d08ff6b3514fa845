#include "VornPortas.h"

#include "VornSaidaArquivo.h"

#include <QFile>

#include <sys/stat.h>

// A name under /dev/ is a device by its name alone, as "\\.\" is on Windows: a missing
// one is a serial port that cannot open, never a file to create.
TVornDeviceType TipoDaPorta(const QString& APorta) {
    const TVornDeviceType tipo = DeduzirTipoPorta(APorta, QStringList());
    // The file system is looked at only where its answer can change the kind.
    if (tipo == dtSerial || DeduzirTipoPorta(APorta, QStringList(), true) != dtSerial) return tipo;
    if (APorta.startsWith(QLatin1String("/dev/"))) return dtSerial;
    struct stat st {};
    const bool dispositivo = ::stat(QFile::encodeName(APorta).constData(), &st) == 0 && S_ISCHR(st.st_mode);
    return dispositivo ? dtSerial : tipo;
}

bool PortaSubstituiArquivoComDados(const QString& APorta) {
    const QString nome = NomeDaPorta(APorta);
    const TVornDeviceType tipo = TipoDaPorta(nome);
    if (tipo != dtFile && tipo != dtParallel) return false;
    struct stat st {};
    return ::lstat(QFile::encodeName(CaminhoSaida(nome)).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_size > 0;
}
