/*
 * Cuts the weight field out of a reply and turns it into a number, or into a status code when it
 * does not convert.
 */
#include "VornBALCampoPeso.h"

#include "VornTexto.h"
#include "VornUtil.h"

using namespace VornTexto;

QByteArray CampoBytes2a8(const QByteArray& resposta) {
    return Aparar(Copiar(resposta, 2, 7));
}

double InterpretarCampoMais(const QByteArray& resposta, char separador, TCampoSemETX semETX) {
    QByteArray campo = resposta;
    // Posicao counts from 1 and gives 0 for no match: with "+" at byte 3 the copy starts at byte
    // 4.
    if (const int mais = Posicao('+', campo)) campo = Copiar(campo, mais + 1, 7);
    // The ETX closes the field only when the reply ends within the seven bytes.
    if (campo.endsWith('\x03'))
        campo.chop(1);
    else if (semETX == TCampoSemETX::ApenasDigitos)
        campo = ApenasDigitos(campo);
    // A field emptied by the steps above reads as 0 and never reaches CodigoDoTexto.
    if (campo.isEmpty()) return 0;
    campo = TrocarSeparadores(campo, separador);
    if (const auto peso = ConverterDecimal(campo, separador)) return *peso;
    return CodigoDoTexto(campo);
}
