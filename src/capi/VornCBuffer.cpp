#include "VornCBuffer.h"

#include "VornCFalha.h"

#include <cstring>

void ExigirBuffer(const void* destino, int tamanho) {
    if (tamanho < 0) throw EArgumentoC("negative buffer size");
    if (tamanho > 0 && destino == nullptr) throw EArgumentoC("NULL buffer with a size above 0");
}

int CopiarTexto(const QByteArray& texto, char* destino, int tamanho) {
    ExigirBuffer(destino, tamanho);
    const int necessario = int(texto.size()) + 1;
    if (tamanho >= necessario)
        std::memcpy(destino, texto.constData(), size_t(necessario)); // QByteArray ends in NUL
    else if (tamanho > 0)
        destino[0] = '\0';
    return necessario;
}

int CopiarBytes(const QByteArray& bytes, unsigned char* destino, int tamanho) {
    ExigirBuffer(destino, tamanho);
    const int necessario = int(bytes.size());
    if (tamanho >= necessario && necessario > 0) std::memcpy(destino, bytes.constData(), size_t(necessario));
    return necessario;
}
