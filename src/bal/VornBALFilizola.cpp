#include "VornBALFilizola.h"

#include "VornBALPassos.h"
#include "VornCodigos.h"

using namespace VornTexto;
using VornControle::ETX;
using VornControle::STX;

TPeso InterpretarFilizola(QByteArrayView resposta, char separador) {
    // Only a leading STX and then a final ETX are dropped: an ETX followed by a CR
    // stays in the text.
    QByteArrayView texto = resposta;
    if (texto.startsWith(STX)) texto = texto.sliced(1);
    if (texto.endsWith(ETX)) texto.chop(1);
    if (texto.isEmpty()) return {0};
    return VornPassos::PesoCurtoOuLongo(texto, separador, "INS");
}

TVornBALFilizola::TVornBALFilizola(QObject* AOwner) : TVornBALClass(AOwner, balFilizola) {
    fpRepetirEnquantoInstavel = true;
}
