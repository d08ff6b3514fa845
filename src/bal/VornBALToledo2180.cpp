#include "VornBALToledo2180.h"

#include "VornCodigos.h"
#include "VornTexto.h"
#include "VornUtil.h"

using namespace VornTexto;

double InterpretarToledo2180(const QByteArray& linha, char separador) {
    if (linha.isEmpty()) return 0;
    const int crase = Posicao('`', linha);
    if (!crase) return VornCodigo::Instavel;
    // Six digits read as five whole digits and one decimal: the point goes after the
    // fifth byte, or at the end of a shorter piece.
    QByteArray peso = Copiar(linha, crase + 1, 6);
    peso.insert(peso.size() < 5 ? peso.size() : 5, '.');
    return ConverterDecimal(TrocarSeparadores(peso, separador), separador).value_or(0);
}

TVornBALToledo2180::TVornBALToledo2180(QObject* AOwner) : TVornBALClass(AOwner, balToledo2180) {}

double TVornBALToledo2180::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return InterpretarToledo2180(aResposta, SeparadorDecimal());
}

// The first two lines only settle the scale; the last three must agree.
double TVornBALToledo2180::LerPeso(int MillisecTimeOut) {
    return LerLinhas(MillisecTimeOut, 5, 3);
}
