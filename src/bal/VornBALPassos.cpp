#include "VornBALPassos.h"

#include "VornCodigos.h"
#include "VornTexto.h"
#include "VornUtil.h"

using namespace VornTexto;

namespace VornPassos {

QByteArray LerQuadroLongo(const QByteArray& resposta, int inicioPeso, int& decimais) {
    // The status byte is counted from the start of the reply, wherever its STX is.
    if (resposta.size() >= 9 && TestarBit(static_cast<unsigned char>(resposta[8]), 3)) decimais = 100;
    return Aparar(Copiar(resposta, inicioPeso, 6));
}

TTrecho TrechoAteTerminador(const QByteArray& resposta, int inicio, char terminador, int buscaDesde) {
    const int fim = Posicao(terminador, resposta, buscaDesde);
    const int corte = fim ? fim : int(resposta.size()) + 1;
    return {Aparar(Copiar(resposta, inicio + 1, corte - inicio - 1)), fim != 0};
}

QByteArray PecaAteUnidade(const QByteArray& texto, int doisPontos) {
    if (texto.size() <= 1) return texto;
    const int g = Posicao('g', texto);
    return Copiar(texto, doisPontos + 2, g - doisPontos - 3);
}

double PassoNumero(const QByteArray& texto, char separador, const char* letras) {
    return PesoOuCodigo(TrocarSeparadores(texto, separador), separador, 1000, letras);
}

double PesoCurtoOuLongo(const QByteArray& texto, char separador, const char* letras) {
    if (texto.size() <= 10) return PesoOuCodigo(texto, separador, 1000, letras);
    const auto gramas = ConverterDecimal(Copiar(texto, 1, 6), separador);
    return gramas ? *gramas / 1000 : CodigoDoTexto(texto, letras);
}

QByteArray CampoBytes2a8(const QByteArray& resposta) {
    return Aparar(Copiar(resposta, 2, 7));
}

double InterpretarCampoMais(const QByteArray& resposta, char separador, TCampoSemETX semETX) {
    QByteArray campo = resposta;
    if (const int mais = Posicao('+', campo)) campo = Copiar(campo, mais + 1, 7);
    // The ETX closes the field only when the reply ends within the seven bytes.
    if (campo.endsWith(VornControle::ETX))
        campo.chop(1);
    else if (semETX == TCampoSemETX::ApenasDigitos)
        campo = ApenasDigitos(campo);
    if (campo.isEmpty()) return 0;
    campo = TrocarSeparadores(campo, separador);
    if (const auto peso = ConverterDecimal(campo, separador)) return *peso;
    return CodigoDoTexto(campo);
}

} // namespace VornPassos
