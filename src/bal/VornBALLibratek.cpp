#include "VornBALLibratek.h"

#include "VornDevice.h"
#include "VornTexto.h"
#include "VornUtil.h"

#include <QElapsedTimer>

using namespace VornTexto;

TLeituraLibratek InterpretarLibratek(const QByteArray& resposta, int posIni, int posFim, char separador) {
    TLeituraLibratek leitura;
    leitura.Campo = TrocarSeparadores(Aparar(Copiar(resposta, posIni, posFim)), separador);
    if (resposta.startsWith("ST"))
        leitura.Peso = ConverterDecimal(leitura.Campo, separador).value_or(-9);
    else if (resposta.startsWith("OL"))
        leitura.Peso = (resposta.size() >= 7 && resposta[6] == '-') ? -2 : -10;
    else if (resposta.startsWith("US"))
        leitura.Peso = -1;
    return leitura;
}

TVornBALLibratek::TVornBALLibratek(QObject* AOwner) : TVornBALClass(AOwner, balLibratek) {}

void TVornBALLibratek::LeSerial(int MillisecTimeOut) {
    fpUltimoPesoLido = 0;
    fpUltimaResposta.clear();
    QByteArray campo;
    try {
        fpUltimaResposta = fpDevice->LeString(MillisecTimeOut, 0, QByteArray());
        RegistrarResposta(fpUltimaResposta, true);
        const TLeituraLibratek leitura =
            InterpretarLibratek(fpUltimaResposta, fpPosIni, fpPosFim, SeparadorDecimal());
        fpUltimoPesoLido = leitura.Peso;
        campo = leitura.Campo;
    } catch (...) {
        fpUltimoPesoLido = -9;
    }
    RegistrarResultado(campo, " , Resposta: ");
}

double TVornBALLibratek::LePeso(int MillisecTimeOut) {
    fpUltimoPesoLido = 0;
    fpUltimaResposta.clear();
    // Whole milliseconds: a read starts only with at least 1 ms left, so it never
    // gets a time-out of 0 (which would mean the device's own default).
    QElapsedTimer relogio;
    relogio.start();
    double resultado = 0;
    for (qint64 resta = MillisecTimeOut; resultado <= 0 && resta > 0;
         resta = MillisecTimeOut - relogio.elapsed()) {
        LeSerial(int(resta));
        resultado = fpUltimoPesoLido;
    }
    return resultado;
}
