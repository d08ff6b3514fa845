/*
 * Sorts port names into device kinds and warns when activating one would lose data.
 * DeduzirTipoPorta works on the text alone; TipoDaPorta adds a look at the file system, and
 * PortaSubstituiArquivoComDados uses that kind to decide whether the output path is worth
 * examining.
 */
#include "VornPortas.h"

#include "VornSaidaArquivo.h"

#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

TVornDeviceType DeduzirTipoPorta(const QString& APorta, const QStringList& Impressoras, bool Dispositivo) {
    const auto comeca = [&](const char* prefixo) {
        return APorta.startsWith(QLatin1String(prefixo), Qt::CaseInsensitive);
    };
    if (APorta == QLatin1String("*")) return dtRawPrinter;
    if (comeca("TCP:")) return dtTCP;
    if (comeca("RAW:")) return dtRawPrinter;
    // Tested before the LPT and COM prefixes, so "COM1.TXT" is a file and not a serial port.
    if (APorta.endsWith(QLatin1String(".TXT"), Qt::CaseInsensitive) || comeca("FILE:")) return dtFile;
    if (comeca("LPT")) return dtParallel;
    if (comeca("COM") || APorta.startsWith(QLatin1String("\\\\.\\")) ||
        APorta.startsWith(QLatin1String("/dev/")) || Dispositivo)
        return dtSerial;
    // The empty name is kept out because an empty string is found in every string and would count
    // as a hook.
    if (!APorta.isEmpty() && QStringLiteral("USB|DLL").contains(APorta.left(3), Qt::CaseInsensitive))
        return dtHook;
    if (Impressoras.contains(APorta, Qt::CaseInsensitive)) return dtRawPrinter;
    if (APorta.contains(u'\\') || APorta.contains(u'/')) return dtFile;
    return dtRawPrinter;
}

QString NomeDaPorta(const QString& APorta) {
    static const QRegularExpression numerada(QStringLiteral("^(COM|LPT)[0-9]+$"),
                                             QRegularExpression::CaseInsensitiveOption);
    return numerada.match(APorta).hasMatch() ? APorta.toUpper() : APorta;
}

TVornDeviceType TipoDaPorta(const QString& APorta) {
    // Asking again as if the name were a device shows whether that matters: "RAW:x" stays a
    // printer, so no stat is made, while "/tmp/ttyV0" changes from file to serial.
    const TVornDeviceType tipo = DeduzirTipoPorta(APorta, QStringList());
    // The file system is looked at only where its answer can change the kind.
    if (tipo == dtSerial || DeduzirTipoPorta(APorta, QStringList(), true) != dtSerial) return tipo;
    struct stat st {};
    const bool dispositivo = ::stat(QFile::encodeName(APorta).constData(), &st) == 0 && S_ISCHR(st.st_mode);
    return dispositivo ? dtSerial : tipo;
}

bool PortaSubstituiArquivoComDados(const QString& APorta) {
    const QString nome = NomeDaPorta(APorta);
    const TVornDeviceType tipo = TipoDaPorta(nome);
    if (tipo != dtFile && tipo != dtParallel) return false;
    struct stat st {};
    // lstat does not follow links, so a link gives false, in line with IniciarSaida, which refuses
    // a link under a file's name.
    return ::lstat(QFile::encodeName(CaminhoSaida(nome)).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_size > 0;
}
