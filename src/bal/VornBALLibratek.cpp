#include "VornBALLibratek.h"

#include "VornCodigos.h"
#include "VornTexto.h"
#include "VornUtil.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace VornTexto;

namespace {
// The shortest a try that brought nothing may take, in ms.
constexpr qint64 PausaSemDados = 10;
} // namespace

TLeituraLibratek InterpretarLibratek(const QByteArray& resposta, int posIni, int posFim, char separador) {
    TLeituraLibratek leitura;
    leitura.Campo = TrocarSeparadores(Aparar(Copiar(resposta, posIni, posFim)), separador);
    if (resposta.startsWith("ST"))
        leitura.Peso = ConverterDecimal(leitura.Campo, separador).value_or(VornCodigo::Erro);
    else if (resposta.startsWith("OL"))
        leitura.Peso =
            (resposta.size() >= 7 && resposta[6] == '-') ? VornCodigo::Negativo : VornCodigo::Sobrepeso;
    else if (resposta.startsWith("US"))
        leitura.Peso = VornCodigo::Instavel;
    return leitura;
}

TVornBALLibratek::TVornBALLibratek(QObject* AOwner) : TVornBALClass(AOwner, balLibratek) {
    fpLinhaResposta = TLinhaResposta::SemEspacoInicial;
    fpSeparadorResultado = " , Resposta: ";
}

// The result line shows the weight field, which a failed read leaves empty.
void TVornBALLibratek::LeSerial(int MillisecTimeOut) {
    fpCampo.clear();
    LerPacote(MillisecTimeOut);
    RegistrarResultado(fpCampo, fpSeparadorResultado);
}

double TVornBALLibratek::LerPeso(int MillisecTimeOut) {
    const TLeituraLibratek leitura =
        InterpretarLibratek(LerResposta(MillisecTimeOut), fpPosIni, fpPosFim, SeparadorDecimal());
    fpCampo = leitura.Campo;
    return leitura.Peso;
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
        const qint64 inicio = relogio.elapsed();
        LeSerial(int(resta));
        resultado = fpUltimoPesoLido;
        // A read that brings nothing returns without waiting only where nothing can
        // come (a hung-up or closed port, a file): each such try takes 10 ms, not a
        // full core and thousands of log lines a second.
        if (fpUltimaResposta.isEmpty()) {
            const qint64 pausa =
                std::min<qint64>(inicio + PausaSemDados, MillisecTimeOut) - relogio.elapsed();
            if (pausa > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pausa));
        }
    }
    return resultado;
}
