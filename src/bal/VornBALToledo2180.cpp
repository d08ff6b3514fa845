#include "VornBALToledo2180.h"

#include "VornDevice.h"
#include "VornTexto.h"
#include "VornUtil.h"

#include <array>

using namespace VornTexto;

double InterpretarToledo2180(const QByteArray& linha, char separador) {
    if (linha.isEmpty()) return 0;
    const int crase = Posicao('`', linha);
    if (!crase) return -1;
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

void TVornBALToledo2180::LeSerial(int MillisecTimeOut) {
    fpUltimoPesoLido = 0;
    fpUltimaResposta.clear();
    try {
        std::array<double, 5> leituras{};
        for (double& leitura : leituras) {
            fpUltimaResposta = fpDevice->LeString(MillisecTimeOut, 0, QByteArray(1, '\r'));
            RegistrarResposta(fpUltimaResposta);
            leitura = InterpretarRepostaPeso(fpUltimaResposta);
        }
        // The first two lines only settle the scale; the last three must agree.
        const bool estavel = leituras[2] == leituras[3] && leituras[3] == leituras[4];
        fpUltimoPesoLido = estavel ? leituras[4] : -1;
    } catch (...) {
        fpUltimoPesoLido = -9;
    }
    RegistrarResultado(fpUltimaResposta);
}
