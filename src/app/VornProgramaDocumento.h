#pragma once
// Whether the desktop has a program for a document.  The desktop's opener starts in
// the background and reports nothing, so the window asks the desktop's own association
// tool beforehand (xdg-mime on Linux, the shell's AssocQueryStringW on Windows), to say
// so when the answer is "none".
#include <QString>

// True when the desktop names no program for the file's type, or has no tools to open
// files at all.  An answer that does not come within seconds counts as "there is one":
// the opener is then left to try.
bool NenhumProgramaAbre(const QString& Caminho);
