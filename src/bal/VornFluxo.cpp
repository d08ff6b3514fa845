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
        leituras << fBal.LerQuadroChegado(quadro, balanca, ++seq, momento);
    return leituras;
}
