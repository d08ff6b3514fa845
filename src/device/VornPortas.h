#pragma once
// The port kind a port name selects.  The rules are tried in order, the first that
// applies wins:
//   1  exactly "*"                                        raw printer (the default one)
//   2  starts with "TCP:" (any case)                      TCP
//   3  starts with "RAW:" (any case)                      raw printer
//   4  ends with ".TXT" or starts with "FILE:" (any case) file
//   5  starts with "LPT" (any case)                       parallel port
//   6  starts with "COM" (any case) or "\\.\",            serial
//      or is a device by this system's own rule (`Dispositivo`)
//   7  its first three characters (all of a shorter, non-empty name) occur in the
//      hook marker "USB|DLL" (any case)                   hook
//   8  in `Impressoras`, the printer list (any case)      raw printer
//   9  contains "\" or "/"                                file
//  10  anything else, the empty name included             raw printer
#include "VornDeviceTipos.h"

#include <QString>
#include <QStringList>

TVornDeviceType DeduzirTipoPorta(const QString& APorta, const QStringList& Impressoras,
                                 bool Dispositivo = false);

// The name as a port stores it: exactly "COM" or "LPT" and digits, in any letter case,
// is upper-cased; any other name stays as it is (Linux file names are case-sensitive).
QString NomeDaPorta(const QString& APorta);

// The kind the device gives a name on this system: the rules above, where on Linux a
// name under /dev/, or one that resolves to a character device wherever it lives (a
// socat or udev link such as /tmp/ttyV0), is `Dispositivo`; Windows has no such rule,
// a name with "/" there is a path like any other.  The printer list only decides between a printer and a path
// with
// "\" or "/": CUPS is never asked, since no queue name holds either; the Windows spooler
// is asked about such a name alone, since a network printer is listed as "\\server\share".
TVornDeviceType TipoDaPorta(const QString& APorta);

// Whether activating a port of this name would replace an existing regular file that
// holds data (a file port empties it; a parallel port name that is a file truncates
// it), so that a caller can ask its user first.  Cheap: a stat or two, nothing opened.
bool PortaSubstituiArquivoComDados(const QString& APorta);
