#include "VornFluxo.h"

#include "VornBAL.h"

#include <QDateTime>

std::optional<QList<TVornLeitura>> TVornFluxo::Ler(const QString& balanca, quint64& seq) {
    const QByteArray lidos = fBal.LerChegados();
    if (lidos.isEmpty()) return std::nullopt;
    fRecebido += lidos;
    const QDateTime momento = QDateTime::currentDateTimeUtc();
    QList<TVornLeitura> leituras;
    for (const QByteArray& quadro : FichaModelo(fBal.Modelo()).SepararQuadros(fRecebido))
        leituras << NovaLeitura(balanca, fBal.Modelo(), fBal.LerQuadro(quadro), quadro, momento, ++seq,
                                fBal.PosIni(), fBal.PosFim());
    return leituras;
}
