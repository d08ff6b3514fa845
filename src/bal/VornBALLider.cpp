#include "VornBALLider.h"

#include "VornDevice.h"
#include "VornTexto.h"
#include "VornUtil.h"

using namespace VornTexto;

int UltimaPosicaoTexto(const QByteArray& procurado, const QByteArray& texto) {
    // The last of the forward matches is the first match from the end.
    int ultima = 0;
    for (int p = PosicaoSemCaixa(procurado, texto); p > 0; p = PosicaoSemCaixa(procurado, texto, p + 1))
        ultima = p;
    return ultima;
}

double InterpretarLider(const QByteArray& resposta, char separador) {
    if (resposta.isEmpty()) return 0;
    QByteArray texto = resposta;
    int fimQuadro = UltimaPosicaoTexto("E\x02", resposta);
    if (fimQuadro == 0) fimQuadro = UltimaPosicaoTexto("I\x02", resposta);
    if (fimQuadro > 0) {
        texto = Copiar(resposta, 1, fimQuadro + 1);
        if (const int soh = UltimaPosicao("\x01", texto)) texto = CopiarDesde(texto, soh);
    }
    if (texto.startsWith('\x01')) texto.remove(0, 1);
    if (texto.endsWith('\x02')) texto.chop(1);
    texto.replace(' ', '0');
    texto = TrocarSeparadores(texto, separador);
    if (texto.isEmpty()) return 0;
    const char status = texto.back();
    if (status != 'E' && status != 'I') return 0;
    texto.chop(1);
    if (status == 'I') return -1;
    return ConverterDecimal(texto, separador).value_or(0);
}

TVornBALLider::TVornBALLider(QObject* AOwner) : TVornBALClass(AOwner) {
    fpModeloStr = QStringLiteral("Lider");
}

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
