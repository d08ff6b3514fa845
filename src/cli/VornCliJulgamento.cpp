#include "VornCliJulgamento.h"

#include "VornLeitura.h"
#include "VornTexto.h"
#include "VornUtil.h"

#include <QList>

using namespace VornTexto;

namespace {

// One number and nothing else between the frame's control bytes: the field a generic
// model reads once it is told where (1-based start and length).
bool CampoNumerico(const QByteArray& r, int& posIni, int& posFim) {
    const QByteArrayView campo = Aparar(r);
    const char separador = SeparadorDecimal();
    if (campo.isEmpty() || !ConverterPeso(TrocarSeparadores(campo.toByteArray(), separador), separador, 1000))
        return false;
    posIni = int(campo.data() - r.constData()) + 1;
    posFim = int(campo.size());
    return true;
}

// Detect names a model of several lines only where every line of the reading carries
// the model's mark: a line without it is that model's code, but a reading of none
// tells nothing about which model sent it.
bool LinhasMarcadas(const TLinhasLeitura& linhas, const QByteArray& r) {
    QList<QByteArray> partes = r.split(VornControle::CR);
    partes.removeLast(); // what follows the last CR ends no line
    if (partes.size() < linhas.Quantas) return false;
    for (int i = 0; i < linhas.Quantas; ++i)
        if (!partes[i].contains(linhas.Marca)) return false;
    return true;
}

// The first reading of a model of several lines: its lines, up to the last one's CR.
QByteArray PrimeiraLeitura(const TLinhasLeitura& linhas, const QByteArray& r) {
    qsizetype fim = 0;
    for (int i = 0; i < linhas.Quantas && fim >= 0; ++i) {
        fim = r.indexOf(VornControle::CR, fim);
        if (fim >= 0) ++fim;
    }
    return fim < 0 ? r : r.first(fim);
}

TClasseLeitura ClasseDe(TVornBALModelo modelo, double peso) {
    switch (ClassificarPeso(modelo, peso)) {
    case TVornEstadoLeitura::Estavel:
        return TClasseLeitura::Peso;
    case TVornEstadoLeitura::Zero:
        return TClasseLeitura::Zero;
    case TVornEstadoLeitura::Instavel:
    case TVornEstadoLeitura::AbaixoDeZero:
    case TVornEstadoLeitura::Sobrepeso:
        return TClasseLeitura::Codigo;
    case TVornEstadoLeitura::Erro:
    case TVornEstadoLeitura::Offline:
        break;
    }
    return TClasseLeitura::Nenhuma;
}

} // namespace

TJulgamento JulgarResposta(TVornBALModelo modelo, const QByteArray& resposta) {
    TJulgamento j;
    if (resposta.isEmpty()) return j;
    const TFichaModelo& ficha = FichaModelo(modelo);
    // Only the generic models are told a field; the others keep their own.
    int posIni = ficha.PosIni, posFim = ficha.PosFim;
    if (ModeloGenerico(modelo)) {
        if (!CampoNumerico(resposta, j.PosIni, j.PosFim)) return TJulgamento();
        posIni = j.PosIni;
        posFim = j.PosFim;
    }
    QByteArray lida = resposta;
    if (ficha.Linhas.Quantas > 0) {
        if (!LinhasMarcadas(ficha.Linhas, resposta)) return TJulgamento();
        lida = PrimeiraLeitura(ficha.Linhas, resposta);
    }
    const std::optional<double> peso = ficha.Reconhecer(lida, posIni, posFim, SeparadorDecimal());
    if (!peso) return TJulgamento();
    j.Peso = *peso;
    j.Classe = ClasseDe(modelo, *peso);
    if (j.Classe == TClasseLeitura::Nenhuma) return TJulgamento();
    return j;
}
