#pragma once
// What this system's codes say about a serial port that could not be used; one file
// per system.
#include <QString>

// The path a port name opens here, as a user is told it ("COM1" means /dev/ttyS0 on
// Linux, itself on Windows).
QString CaminhoMostrado(const QString& porta);

// The code says that the port does not exist (now).
bool PortaInexistente(int codigo);

// The cause and remedy of any other failure at the system path `caminho`, in this
// system's terms (a Unix group, the program holding the port); empty when the code
// has none to say.
QString RemedioPorta(int codigo, const QString& caminho);
