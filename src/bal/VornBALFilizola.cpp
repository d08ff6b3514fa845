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
    if (texto.isEmpty()) return CampoIlegivel;
    return VornPassos::PesoCurtoOuLongo(texto, separador, "INS");
}

bool FormatoFilizola(QByteArrayView r) {
    return r.size() >= 3 && r.front() == STX && r.back() == ETX &&
           VornPassos::SemControle(r.sliced(1, r.size() - 2));
}

TVornBALFilizola::TVornBALFilizola(QObject* AOwner) : TVornBALClass(AOwner, balFilizola) {}
