#include "VornCliEscuta.h"

#include "VornCliApoio.h"
#include "VornCliPorta.h"

#include "VornDevice.h"
#include "VornErros.h"

#include <algorithm>

void PrepararEscuta(TVornDevice& device, const QString& porta, const QString& parametros) {
    try {
        if (!parametros.isEmpty()) device.SetParamsString(parametros);
        AvisarChavesDesconhecidas(parametros);
        device.SetPorta(porta);
    } catch (const std::exception& e) {
        throw EUso(MensagemDe(e));
    }
    RecusarPortaInutil(device);
    if (!device.IsSerialPort() && !device.IsTCPPort())
        throw EUso(QStringLiteral("'%1' is no port that can be read: give a serial port or TCP:HOST:PORT%2")
                       .arg(porta, SugestaoDeDispositivo(porta)));
}

bool AbrirEscuta(TVornDevice& device) {
    try {
        device.Ativar();
        return true;
    } catch (const std::exception& e) {
        EscreverFalhaAoAbrir(device, e);
        return false;
    }
}

QByteArray ReceberPedaco(TVornDevice& device, int ms) {
    try {
        // A time-out of 0 would mean the device's own TimeOut in seconds.
        return device.LeString(std::max(ms, 1), 0, QByteArray());
    } catch (const EPortaErro& e) {
        const int silencio =
            device.IsTCPPort() ? TTCPBlockSocket::ErroTempoEsgotado : TBlockSerial::ErroTempoEsgotado;
        if (e.ErrorCode != silencio) throw;
        return QByteArray();
    }
}
