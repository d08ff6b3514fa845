#pragma once
// The window's tool tips show texts from outside: a reply, a port's description as the
// adapter gives it, a path.  Qt reads a tool tip that looks like markup as rich text, so
// each goes in escaped, and shows as it is.
#include <QString>

// A tool tip showing `Texto` as it is, wrapped to a readable width with its blanks kept;
// empty for an empty text (no tool tip).
QString DicaComoTexto(const QString& Texto);
