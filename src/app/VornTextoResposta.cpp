#include "VornTextoResposta.h"

#include "VornDica.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>

TVornTextoResposta::TVornTextoResposta(QWidget* parent) : QLabel(parent) {
    // Replies are outside bytes: never read them as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The mouse only: the label takes no place in the tab order.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

namespace {
const QString Reticencias = QStringLiteral("…");

// Where each line of `Texto` starts when wrapped at blanks into `largura` pixels.
QList<int> InicioDasLinhas(const QString& Texto, const QFont& Fonte, int largura) {
    QTextLayout layout(Texto, Fonte);
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(opcao);
    QList<int> inicios;
    layout.beginLayout();
    for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
        linha.setLineWidth(largura);
        inicios << linha.textStart();
    }
    layout.endLayout();
    return inicios;
}
} // namespace

QString TVornTextoResposta::CortarNasLinhas(const QString& Texto, const QFont& Fonte, const QSize& Area) {
    const int cabem = std::max(1, Area.height() / QFontMetrics(Fonte).lineSpacing());
    const QList<int> inicios = InicioDasLinhas(Texto, Fonte, Area.width());
    if (inicios.size() <= cabem) return Texto;
    // Whole lines, then whole items off the end until the last line holds the "…".
    QString corte = Texto.left(inicios[cabem]);
    while (!corte.isEmpty() && InicioDasLinhas(corte + Reticencias, Fonte, Area.width()).size() > cabem) {
        corte.chop(1);
        corte.truncate(corte.lastIndexOf(QLatin1Char(' ')) + 1);
    }
    return corte + Reticencias;
}

void TVornTextoResposta::MostrarResposta(const QString& Texto) {
    setText(CortarNasLinhas(Texto, font(), contentsRect().size()));
    setToolTip(DicaComoTexto(Texto));
}
