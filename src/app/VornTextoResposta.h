#pragma once
// TVornTextoResposta: the reply's static text.  It keeps its fixed size and shows as
// many whole lines as fit, ending in "…" when the reply goes on; the whole reply is in
// its tool tip.  The text can be selected with the mouse and copied.
#include <QLabel>

class TVornTextoResposta : public QLabel {
    Q_OBJECT
public:
    explicit TVornTextoResposta(QWidget* parent);

    void MostrarResposta(const QString& Texto);

    // The part of `Texto` that fills at most the lines of `Area` written in `Fonte`,
    // wrapped at blanks, cut after a whole item (a character or a code, and its blank)
    // with "…" at the end when something is left out.
    static QString CortarNasLinhas(const QString& Texto, const QFont& Fonte, const QSize& Area);
};
