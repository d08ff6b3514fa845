#include "VornCliApoio.h"
#include "VornCliComandos.h"

// The simulator's endpoint is POSIX throughout; on Windows a scale is simulated by
// the Linux build (`vornbal simulate --link PREFIX/dosdevices/comN`) for now.
int ComandoSimulate(const QStringList&) {
    EscreverErro(QStringLiteral("cannot simulate: the simulator is not part of this Windows build; run "
                                "the Linux vornbal simulate --link WINEPREFIX/dosdevices/comN"));
    return SaidaErro;
}
