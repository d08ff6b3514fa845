#include "VornBALToledo.h"

#include "VornBALPassos.h"
#include "VornCodigos.h"
#include "VornUtil.h"

#include <optional>

using namespace VornTexto;
using VornControle::CR;
using VornControle::ETX;
using VornControle::STX;

namespace {
QByteArrayView InterpretarProtocoloA(QByteArrayView resposta, int p, TEstadoModelo& estado) {
    estado.Protocolo = "Protocolo A";
    return VornPassos::LerQuadroLongo(resposta, p + 2, estado.Decimais);
}

QByteArrayView InterpretarAteTerminador(QByteArrayView resposta, int p, char terminador, QByteArrayView nome,
                                        TEstadoModelo& estado) {
    // The name changes only when the terminator was found; without it the previous name stays, yet
    // the text is still returned for conversion.
    const auto trecho = VornPassos::TrechoAteTerminador(resposta, p, terminador, p + 1);
    if (trecho.Terminado) estado.Protocolo = nome;
    return trecho.Texto;
}

// The weight, and the frame without its ETX as the cut reply; with no STX the copy
// rule keeps bytes 1 to the ETX.
QByteArrayView InterpretarProtocoloEth(QByteArrayView resposta, int p, TEstadoModelo& estado,
                                       QByteArrayView& corte) {
    // Chosen only when byte P+60 is ETX, so an ETX is always found from P+1 on.
    const int fim = Posicao(ETX, resposta, p + 1);
    estado.Protocolo = "Protocolo Eth";
    corte = Copiar(resposta, p, fim - p);
    // With STX as byte 1, the weight is bytes 7 to 12.
    return Aparar(Copiar(resposta, p + 6, 6));
}

bool ByteEm(QByteArrayView resposta, int posicao, char byte) {
    // Positions count from 1, and one outside the reply is no match, so a short reply falls
    // through to the later layouts.
    return posicao >= 1 && posicao <= resposta.size() && resposta[posicao - 1] == byte;
}
} // namespace

TPeso InterpretarToledo(QByteArrayView resposta, char separador, TEstadoModelo& estado,
                        QByteArray* respostaEth) {
    // An empty reply falls to layout C, whose reader changes nothing.
    if (resposta.isEmpty()) return CampoIlegivel;
    const int p = UltimaPosicao(STX, resposta);
    QByteArrayView peso;
    std::optional<QByteArrayView> corte;
    // Eth is tested first because its frame also holds an ETX after P and would otherwise pass for
    // layout B. Without an STX, P is 0 and the distances count from the start of the reply.
    if (ByteEm(resposta, p + 1, '0') && ByteEm(resposta, p + 2, '2') && ByteEm(resposta, p + 60, ETX))
        peso = InterpretarProtocoloEth(resposta, p, estado, corte.emplace());
    else if (ByteEm(resposta, p + 21, CR))
        peso = InterpretarProtocoloA(resposta, p, estado);
    else if (Posicao(ETX, resposta, p + 1))
        peso = InterpretarAteTerminador(resposta, p, ETX, "Protocolo B", estado);
    else
        peso = InterpretarAteTerminador(resposta, p, CR, "Protocolo C", estado);
    const TPeso resultado = PesoOuCodigo(peso, separador, estado.Decimais, TMarcas::TambemPontoEVirgula);
    if (corte && respostaEth) *respostaEth = corte->toByteArray();
    return resultado;
}

bool FormatoToledo(QByteArrayView r) {
    using VornPassos::SemControle;
    using VornPassos::SoControle;
    const qsizetype p = r.lastIndexOf(STX);
    // Stricter than InterpretarToledo, which still tries to read a reply without STX.
    if (p < 0) return false;
    const auto em = [&r](qsizetype i, char c) { return i < r.size() && r[i] == c; };
    if (em(p + 1, '0') && em(p + 2, '2') && em(p + 60, ETX)) return true;
    if (em(p + 21, CR)) return SoControle(VornPassos::Depois(r, p + 21));
    // ETX is looked for first and the first terminator found decides: a bad layout B frame is
    // refused without a second try as layout C.
    for (const char fim : {ETX, CR}) {
        const qsizetype e = r.indexOf(fim, p + 1);
        if (e >= 0) return SemControle(r.sliced(p + 1, e - p - 1)) && SoControle(VornPassos::Depois(r, e));
    }
    return false;
}

TVornBALToledo::TVornBALToledo(QObject* AOwner) : TVornBALClass(AOwner, balToledo) {}

TPeso TVornBALToledo::PesoDaResposta(const QByteArray& resposta) {
    return InterpretarToledo(resposta, SeparadorDecimal(), fpEstado, &fpUltimaResposta);
}

void TVornBALToledo::LeSerial(int MillisecTimeOut) {
    LerPacote(MillisecTimeOut);
    // The result line also names the layout last recognised.
    RegistrarResultado(fpUltimaResposta, fpEstado.Protocolo.toByteArray(), true);
}
