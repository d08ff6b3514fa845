#pragma once
// A port the tool opens: the names it refuses before opening anything, why one could
// not be opened, its failure while open, and its release when a signal ends the tool.
#include <QString>

#include <exception>
#include <optional>

class TVornDevice;

// Raises EUso for a port the tool cannot read: an empty name, a name of the
// application-hook kind, which only a program that sets up the hooks can use, or a
// TCP name whose IPv6 address lacks its brackets.
void RecusarPortaInutil(const TVornDevice& device);

// Raises EUso when activating the port would replace an existing non-empty regular
// file (the device's PortaSubstituiArquivoComDados): a file port starts its file anew,
// and a mistyped name must not cost the user a file.
void RecusarArquivoExistente(const TVornDevice& device);

// From now on SIGINT and SIGTERM clear the exclusive flag of the serial port open in
// `device` (none: nullptr), then end the program as the signal would have.  The flag
// belongs to the terminal, not to this process: while another descriptor keeps the
// terminal alive (the scale's side of a pseudo-terminal) it would lock out every
// later user of the port.  The signal still ends a read at once, as callers expect.
void SoltarPortaNosSinais(const TVornDevice* device);

// The failure of the open port, in the words of its layer (empty when it has none);
// nothing while the port works.
std::optional<QString> FalhaDaPorta(TVornDevice& device);

// Why the port of `device` could not be opened, on standard error: the port, the
// layer's message, the cause and the remedy.  A device name without its folder
// (ttyUSB0), which the port rules take for a printer, gets the folder suggested
// instead of the printer lookup's failure.
void EscreverFalhaAoAbrir(const TVornDevice& device, const std::exception& falha);

// " (did you mean /dev/ttyUSB0?)" for a name that looks like a serial device
// without its folder (ttyUSB0, USB0, ttyS0, ttyACM0); empty otherwise.
QString SugestaoDeDispositivo(const QString& porta);
