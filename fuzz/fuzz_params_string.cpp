// The device parameter string, written into a device with no port.  A value the
// setters refuse raises EVornErro; nothing else may escape.  What the device then
// reports reads back to itself.
#include "Fuzz.h"
#include "VornDevice.h"
#include "VornParamsString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    LerParamsString(texto);
    TVornDevice device;
    try {
        device.SetParamsString(texto);
    } catch (const EVornErro&) {
        return 0;
    }
    EXIGIR(device.Baud() >= 50 && device.Baud() <= 4000000);
    EXIGIR(device.Data() >= 5 && device.Data() <= 8);
    const QString dito = device.ParamsString();
    device.SetParamsString(dito);
    EXIGIR(device.ParamsString() == dito);
    return 0;
}
