#pragma once
// The C interface's one memory rule: a value goes into the caller's buffer when it
// fits, and the call returns the size it needs either way.
#include <QByteArray>

// `texto` (UTF-8) and its NUL into `destino` of `tamanho` bytes when they fit, else
// an empty text (when there is room for one); gives the size needed.  The buffer is
// checked as ExigirBuffer checks it.
int CopiarTexto(const QByteArray& texto, char* destino, int tamanho);
// The same for bytes, without NUL: nothing is written when they do not fit.
int CopiarBytes(const QByteArray& bytes, unsigned char* destino, int tamanho);
// A negative size, or a NULL buffer with a size above 0, raises EArgumentoC: checked
// before a call does anything, so that a call refused has done nothing.
void ExigirBuffer(const void* destino, int tamanho);
