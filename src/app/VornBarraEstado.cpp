#include "VornBarraEstado.h"

#include "VornDevice.h"
#include "VornDica.h"
#include "VornUtil.h"

#include <QEvent>
#include <QLabel>

TVornBarraEstado::TVornBarraEstado(QWidget* parent) : QStatusBar(parent) {
    // The window has a fixed size: nothing to drag.
    setSizeGripEnabled(false);
    fConexao = new QLabel(this);
    fConexao->setObjectName(QStringLiteral("lblConexao"));
    fLeituras = new QLabel(this);
    fLeituras->setObjectName(QStringLiteral("lblLeituras"));
    for (QLabel* l : {fConexao, fLeituras}) {
        l->setTextFormat(Qt::PlainText);
        l->setContentsMargins(4, 0, 4, 0); // off the window's edges
    }
    // The connection gives way to the readings, cut to the room it has.
    fConexao->setMinimumWidth(1);
    // Ignored drops the text's own width from the layout, so a long description cannot ask for a
    // wider bar.
    fConexao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fConexao->installEventFilter(this);
    addWidget(fConexao, 1);
    addPermanentWidget(fLeituras);
    MostrarInativo();
}

void TVornBarraEstado::MostrarConexao(const QString& Texto) {
    fTextoConexao = Texto;
    const QString cabe = fConexao->fontMetrics().elidedText(Texto, Qt::ElideRight, fConexao->width());
    fConexao->setText(cabe);
    fConexao->setToolTip(cabe == Texto ? QString() : DicaComoTexto(Texto));
}

bool TVornBarraEstado::eventFilter(QObject* watched, QEvent* event) {
    // The cut starts from the stored text, not from the label's, so a wider label gets back what a
    // narrow one lost.
    if (watched == fConexao && event->type() == QEvent::Resize) MostrarConexao(fTextoConexao);
    return QStatusBar::eventFilter(watched, event);
}

void TVornBarraEstado::MostrarInativo() {
    MostrarConexao(QStringLiteral("Inativo"));
    fLeituras->clear();
}

QString TVornBarraEstado::ConfiguracaoDaLinha(const TVornDevice& Device) {
    // Stop() and HandShake() index these tables directly, so they must stay within 0 to 2 and 0 to
    // 3: at 9600 baud, 8 bits and parity N, the values 2 and 1 give "9600 8N2 XON/XOFF".
    static const char* const paradas[] = {"1", "1.5", "2"};
    static const char* const controles[] = {"", " XON/XOFF", " RTS/CTS", " DTR/DSR"};
    return QStringLiteral("%1 %2%3%4%5")
        .arg(Device.Baud())
        .arg(Device.Data())
        .arg(Device.ParityLetter(), QLatin1String(paradas[Device.Stop()]),
             QLatin1String(controles[Device.HandShake()]));
}

void TVornBarraEstado::MostrarAtivo(const TVornDevice& Device, const QString& Descricao) {
    QString texto = QStringLiteral("Ativo: ") + Device.Porta();
    if (Device.DeviceType() == dtSerial) {
        // A COMn name opens a Linux device: show which.
        const QString dispositivo = TBlockSerial::CaminhoDaPorta(Device.Porta());
        if (dispositivo != Device.Porta()) texto += QStringLiteral(" (%1)").arg(dispositivo);
        texto += QLatin1Char(' ') + ConfiguracaoDaLinha(Device);
    }
    if (!Descricao.isEmpty()) texto += QStringLiteral(" — ") + Descricao;
    MostrarConexao(texto);
    fQuantas = 0;
    fLeituras->setText(QStringLiteral("Leituras: 0"));
}

void TVornBarraEstado::ContarLeitura(QTime Hora) {
    ++fQuantas;
    // The time is built with colons, which then give way to the regional separator: with a dot,
    // 14:05:09 shows as 14.05.09.
    const QString hora = Hora.toString(QStringLiteral("hh:mm:ss"))
                             .replace(QLatin1Char(':'), ConfiguracaoRegional().SeparadorHora);
    fLeituras->setText(QStringLiteral("Leituras: %1, última %2").arg(fQuantas).arg(hora));
}

QString TVornBarraEstado::TextoConexao() const {
    return fTextoConexao;
}

QString TVornBarraEstado::TextoLeituras() const {
    return fLeituras->text();
}
