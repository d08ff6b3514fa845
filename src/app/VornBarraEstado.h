#pragma once
// TVornBarraEstado: the status line under the window's layout.  It says whether the
// scale is active and on what (the port, the line settings of a serial port, what the
// list says of the port), and how many readings came in since "Ativar", the last one
// when.  What does not fit the line ends in "…" and shows whole in the tool tip.
#include <QStatusBar>
#include <QTime>

class QLabel;
class TVornDevice;

class TVornBarraEstado : public QStatusBar {
    Q_OBJECT
public:
    explicit TVornBarraEstado(QWidget* parent);

    void MostrarInativo();
    // `Descricao` is what the port list says of the port, possibly nothing.
    void MostrarAtivo(const TVornDevice& Device, const QString& Descricao);
    void ContarLeitura(QTime Hora);

    QString TextoConexao() const;
    QString TextoLeituras() const;

    // "9600 8N1", "4800 7E2 RTS/CTS": speed, data bits, parity letter, stop bits, and
    // the handshake when there is one.
    static QString ConfiguracaoDaLinha(const TVornDevice& Device);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MostrarConexao(const QString& Texto);

    QString fTextoConexao;
    QLabel* fConexao;
    QLabel* fLeituras;
    int fQuantas = 0;
};
