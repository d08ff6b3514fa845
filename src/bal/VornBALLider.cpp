#include "VornBALLider.h"

#include "VornDevice.h"
#include "VornTexto.h"
#include "VornUtil.h"

using namespace VornTexto;

int UltimaPosicaoTexto(QByteArrayView procurado, const QByteArray& texto) {
    // The last of the forward matches is the first match from the end.
    int ultima = 0;
    for (int p = PosicaoSemCaixa(procurado, texto); p > 0; p = PosicaoSemCaixa(procurado, texto, p + 1))
        ultima = p;
    return ultima;
}

double InterpretarLider(const QByteArray& resposta, char separador) {
    if (resposta.isEmpty()) return 0;
    // The frame is cut out of the reply as a view; only the weight is copied, to
    // turn its blanks into zeros and its marks into the separator.
    QByteArrayView texto = resposta;
    int fimQuadro = UltimaPosicaoTexto("E\x02", resposta);
    if (fimQuadro == 0) fimQuadro = UltimaPosicaoTexto("I\x02", resposta);
    if (fimQuadro > 0) {
        texto = texto.first(fimQuadro + 1);
        if (const qsizetype soh = texto.lastIndexOf('\x01'); soh >= 0) texto = texto.sliced(soh);
    }
    if (texto.startsWith('\x01')) texto = texto.sliced(1);
    if (texto.endsWith('\x02')) texto.chop(1);
    if (texto.isEmpty()) return 0;
    const char status = texto.back();
    if (status != 'E' && status != 'I') return 0;
    if (status == 'I') return -1;
    QByteArray peso = texto.chopped(1).toByteArray();
    peso.replace(' ', '0');
    return ConverterDecimal(TrocarSeparadores(std::move(peso), separador), separador).value_or(0);
}

TVornBALLider::TVornBALLider(QObject* AOwner) : TVornBALClass(AOwner, balLider) {}

double TVornBALLider::InterpretarRepostaPeso(const QByteArray& aResposta) {
    return InterpretarLider(aResposta, SeparadorDecimal());
}

double TVornBALLider::LePeso(int MillisecTimeOut) {
    return EsperarPesoEstavel(MillisecTimeOut, false);
}

void TVornBALLider::LeSerial(int MillisecTimeOut) {
    fpUltimoPesoLido = 0;
    fpUltimaResposta.clear();
    try {
        fpUltimaResposta = fpDevice->LeString(MillisecTimeOut, 0, QByteArray());
        fpUltimoPesoLido = InterpretarRepostaPeso(fpUltimaResposta);
    } catch (...) {
        fpUltimoPesoLido = -9;
    }
    RegistrarResultado(fpUltimaResposta, " , Resposta: ");
}
