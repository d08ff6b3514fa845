#include "VornBALFilizola.h"

#include "VornBALPassos.h"
#include "VornCodigos.h"
#include "VornTexto.h"
#include "VornUtil.h"

using namespace VornTexto;
using VornControle::ETX;
using VornControle::STX;

double InterpretarFilizola(const QByteArray& resposta, char separador) {
    // Only a leading STX and then a final ETX are dropped: an ETX followed by a CR
    // stays in the text.
    QByteArray texto = resposta;
    if (texto.startsWith(STX)) texto.remove(0, 1);
    if (texto.endsWith(ETX)) texto.chop(1);
    if (texto.isEmpty()) return 0;
    return VornPassos::PesoCurtoOuLongo(TrocarSeparadores(texto, separador), separador, "INS");
}

TVornBALFilizola::TVornBALFilizola(QObject* AOwner) : TVornBALClass(AOwner, balFilizola) {
    fpRepetirEnquantoInstavel = true;
}

double TVornBALFilizola::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return InterpretarFilizola(aResposta, SeparadorDecimal());
}
