#include "VornBALToledo.h"

#include "VornBALPassos.h"
#include "VornCodigos.h"
#include "VornTexto.h"
#include "VornUtil.h"

using namespace VornTexto;
using VornControle::CR;
using VornControle::ETX;
using VornControle::STX;

namespace {
QByteArray InterpretarProtocoloA(const QByteArray& resposta, int p, TEstadoModelo& estado) {
    estado.Protocolo = "Protocolo A";
    return VornPassos::LerQuadroLongo(resposta, p + 2, estado.Decimais);
}

QByteArray InterpretarAteTerminador(const QByteArray& resposta, int p, char terminador, const char* nome,
                                    TEstadoModelo& estado) {
    auto trecho = VornPassos::TrechoAteTerminador(resposta, p, terminador, p + 1);
    if (trecho.Terminado) estado.Protocolo = nome;
    return trecho.Texto;
}

QByteArray InterpretarProtocoloEth(const QByteArray& resposta, int p, TEstadoModelo& estado,
                                   QByteArray* respostaEth) {
    // Chosen only when byte P+60 is ETX, so an ETX is always found from P+1 on.
    const int fim = Posicao(ETX, resposta, p + 1);
    estado.Protocolo = "Protocolo Eth";
    // The frame without its ETX; with no STX the copy rule keeps bytes 1 to the ETX.
    if (respostaEth) *respostaEth = Copiar(resposta, p, fim - p);
    return Aparar(Copiar(resposta, p + 6, 6));
}

bool ByteEm(const QByteArray& resposta, int posicao, char byte) {
    return posicao >= 1 && posicao <= resposta.size() && resposta[posicao - 1] == byte;
}
} // namespace

double InterpretarToledo(const QByteArray& resposta, char separador, TEstadoModelo& estado,
                         QByteArray* respostaEth) {
    // An empty reply falls to layout C, whose reader changes nothing.
    if (resposta.isEmpty()) return 0;
    static const QByteArray stx(1, STX);
    const int p = UltimaPosicao(stx, resposta);
    QByteArray peso;
    if (ByteEm(resposta, p + 1, '0') && ByteEm(resposta, p + 2, '2') && ByteEm(resposta, p + 60, ETX))
        peso = InterpretarProtocoloEth(resposta, p, estado, respostaEth);
    else if (ByteEm(resposta, p + 21, CR))
        peso = InterpretarProtocoloA(resposta, p, estado);
    else if (Posicao(ETX, resposta, p + 1))
        peso = InterpretarAteTerminador(resposta, p, ETX, "Protocolo B", estado);
    else
        peso = InterpretarAteTerminador(resposta, p, CR, "Protocolo C", estado);
    return PesoOuCodigo(TrocarSeparadores(peso, separador), separador, estado.Decimais);
}

TVornBALToledo::TVornBALToledo(QObject* AOwner) : TVornBALClass(AOwner, balToledo) {}

double TVornBALToledo::InterpretarRepostaPeso(const QByteArray& aResposta) {
    // A copy: the reply handed in may be the stored one that layout Eth replaces.
    const QByteArray resposta = aResposta;
    return InterpretarToledo(resposta, SeparadorDecimal(), fpEstado, &fpUltimaResposta);
}

void TVornBALToledo::LeSerial(int MillisecTimeOut) {
    LerPacote(MillisecTimeOut);
    // The result line also names the layout last recognised.
    RegistrarResultado(fpUltimaResposta, fpSeparadorResultado, fpEstado.Protocolo, true);
}
