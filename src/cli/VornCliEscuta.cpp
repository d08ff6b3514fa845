#include "VornCliEscuta.h"

#include "VornCliApoio.h"
#include "VornCliAbrirPorta.h"

#include "VornDevice.h"
#include "VornErros.h"

void PrepararEscuta(TVornDevice& device, const QString& porta, const QString& parametros) {
    try {
        if (!parametros.isEmpty()) device.SetParamsString(parametros);
        // Comes after SetParamsString, so a string the device refuses gives its error without a
        // warning first.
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
