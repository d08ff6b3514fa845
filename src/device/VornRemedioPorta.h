#pragma once
// The cause and remedy of a serial port's failure by the system's code, in this
// system's terms (a Unix group, a program holding the port); empty when the code has
// none to say.  One file per system.
#include "VornFalhaPorta.h"

QString RemedioPorta(int codigo, const QString& porta, const QString& caminho, TVornQuemAbre quem);
