#include "VornBALLibratek.h"

#include "VornBALPassos.h"
#include "VornCodigos.h"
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

QByteArray CampoLibratek(QByteArrayView resposta, int posIni, int posFim, char separador) {
    return TrocarSeparadores(Aparar(Copiar(resposta, posIni, posFim)).toByteArray(), separador);
}

TPeso InterpretarLibratek(QByteArrayView resposta, int posIni, int posFim, char separador) {
    if (resposta.startsWith("ST"))
        return {ConverterDecimal(Aparar(Copiar(resposta, posIni, posFim)), separador,
                                 TMarcas::TambemPontoEVirgula)
                    .value_or(VornCodigo::Erro)};
    if (resposta.startsWith("OL"))
        return {double((resposta.size() >= 7 && resposta[6] == '-') ? VornCodigo::Negativo
                                                                    : VornCodigo::Sobrepeso)};
    if (resposta.startsWith("US")) return {VornCodigo::Instavel};
    return CampoIlegivel;
}

bool FormatoLibratek(QByteArrayView r) {
    if (!r.startsWith("ST") && !r.startsWith("US") && !r.startsWith("OL")) return false;
    qsizetype fim = 0;
    while (fim < r.size() && !VornPassos::Controle(r[fim]))
        ++fim;
    return fim >= 15 && fim < r.size() && VornPassos::SoControle(r.sliced(fim));
}

TVornBALLibratek::TVornBALLibratek(QObject* AOwner) : TVornBALClass(AOwner, balLibratek) {}

// The result line shows the weight field, which a failed read leaves empty.
void TVornBALLibratek::LeSerial(int MillisecTimeOut) {
    fpCampo.clear();
    LerPacote(MillisecTimeOut);
    RegistrarResultado(fpCampo);
}

double TVornBALLibratek::LerEInterpretar(int MillisecTimeOut) {
    const QByteArray& resposta = LerResposta(MillisecTimeOut);
    fpCampo = CampoLibratek(resposta, fpPosIni, fpPosFim, SeparadorDecimal());
    return Julgar(TemForma(resposta), InterpretarLibratek(resposta, fpPosIni, fpPosFim, SeparadorDecimal()))
        .Valor;
}

// The operation a caller may use keeps the generic interpretation; this model's own
// reads never use it.
TPeso TVornBALLibratek::PesoDaResposta(const QByteArray& resposta) {
    return InterpretarGenerico(resposta, fpPosIni, fpPosFim, SeparadorDecimal());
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
