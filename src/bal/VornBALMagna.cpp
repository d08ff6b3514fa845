#include "VornBALMagna.h"

#include "VornBALPassos.h"
#include "VornCodigos.h"

using namespace VornTexto;

TPeso InterpretarMagna(QByteArrayView resposta, char separador) {
    // Only a complete line counts: without LF there is nothing to read.
    const int lf = Posicao(VornControle::LF, resposta);
    const QByteArrayView linha = Copiar(resposta, 1, lf - 1);
    // From the blank up to the byte before the "k"; without a "k", up to the byte
    // before the last one (the CR of a CR LF ending).
    const int branco = Posicao(' ', linha);
    int k = Posicao('k', linha);
    if (!k) k = int(linha.size());
    const QByteArrayView peso = Copiar(linha, branco, k - branco);
    if (peso.isEmpty()) return CampoIlegivel;
    return VornPassos::PesoCurtoOuLongo(peso, separador, "N");
}

bool FormatoMagna(QByteArrayView r) {
    const qsizetype lf = r.indexOf(VornControle::LF);
    if (lf < 1 || !VornPassos::SoControle(VornPassos::Depois(r, lf))) return false;
    QByteArrayView linha = r.first(lf);
    if (linha.endsWith(VornControle::CR)) linha.chop(1);
    return linha.contains(' ') && VornPassos::SemControle(linha);
}

TVornBALMagna::TVornBALMagna(QObject* AOwner) : TVornBALClass(AOwner, balMagna) {}
