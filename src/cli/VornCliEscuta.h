#pragma once
// A port opened to hear whatever is on the other end (sniff, detect): the device on
// its own, without a scale model, read in chunks (TVornDevice::Receber) where silence
// is no error.
#include <QString>

class TVornDevice;

// Sets the line settings (`parametros`, empty for the device's defaults) and then
// the port, the order in which a reader configures them.  Only ports that can be read
// are taken (serial and TCP); any other name, and settings the device refuses, raise
// EUso.
void PrepararEscuta(TVornDevice& device, const QString& porta, const QString& parametros);

// Opens the port; a failure is printed on stderr and gives false (exit 3).
bool AbrirEscuta(TVornDevice& device);
