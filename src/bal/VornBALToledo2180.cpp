#include "VornBALToledo2180.h"

#include "VornCodigos.h"

#include <algorithm>

using namespace VornTexto;

TPeso InterpretarToledo2180(QByteArrayView linha, char separador) {
    if (linha.isEmpty()) return CampoIlegivel;
    const int crase = Posicao(MarcaToledo2180, linha);
    if (!crase) return {VornCodigo::Instavel};
    // Six digits read as five whole digits and one decimal: the point goes after the
    // fifth byte, or at the end of a shorter piece.
    const QByteArrayView digitos = Copiar(linha, crase + 1, 6);
    const qsizetype ponto = std::min<qsizetype>(digitos.size(), 5);
    char peso[7];
    std::copy(digitos.begin(), digitos.begin() + ponto, peso);
    peso[ponto] = '.';
    std::copy(digitos.begin() + ponto, digitos.end(), peso + ponto + 1);
    if (const auto valor = ConverterDecimal(QByteArrayView(peso, digitos.size() + 1), separador,
                                            TMarcas::TambemPontoEVirgula))
        return {*valor};
    return CampoIlegivel;
}

TVornBALToledo2180::TVornBALToledo2180(QObject* AOwner) : TVornBALClass(AOwner, balToledo2180) {}
