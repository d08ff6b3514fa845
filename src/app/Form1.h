#pragma once
// TForm1: the test window.  Settings on a panel at the left, actions and results at
// the right; one scale component, VornBAL1, reports every reading to VornBAL1LePeso.
#include <QByteArray>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TVornBAL;
class TVornBarraEstado;
class TVornCaixaPortas;
class TVornTextoResposta;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls, reachable by name as on the designed form.
    QFrame* Panel1;
    QLabel* Label1;
    QComboBox* cmbBalanca;
    QLabel* Label4;
    TVornCaixaPortas* cmbPortaSerial;
    QLabel* Label5;
    QComboBox* cmbBaudRate;
    QLabel* Label6;
    QComboBox* cmbDataBits;
    QLabel* Label7;
    QComboBox* cmbParity;
    QLabel* Label11;
    QComboBox* cmbStopBits;
    QLabel* Label8;
    QComboBox* cmbHandShaking;

    QPushButton* btnConectar;
    QPushButton* btnDesconectar;
    QPushButton* btnLerPeso;
    QLineEdit* edtTimeOut;
    QCheckBox* chbMonitorar;
    QPlainTextEdit* Memo1;
    QLabel* sttPeso;
    TVornTextoResposta* sttResposta;
    QLineEdit* edLog;
    QLabel* Label3;
    QLabel* Label2;
    QLabel* Label10;
    QLabel* Label9;
    QLabel* Label12;
    QToolButton* SbArqLog;
    // Under the layout above, across the whole width.
    TVornBarraEstado* StatusBar1;

    TVornBAL* VornBAL1;

    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender);
    void btnConectarClick(QObject* Sender);
    void btnLerPesoClick(QObject* Sender);
    void btnDesconectarClick(QObject* Sender);
    // Clears `Key` to discard the key.
    void edtTimeOutKeyPress(QObject* Sender, QChar& Key);
    void chbMonitorarClick(QObject* Sender);
    void SbArqLogClick(QObject* Sender);
    void VornBAL1LePeso(double Peso, QByteArray Resposta);

    // The log file the "..." button opens: the name in edLog, a relative one taken
    // from the current folder, where the component writes it.
    QString CaminhoArqLog() const;

    // The title of the window's message boxes: its caption and the port in the box.
    QString TituloDasMensagens() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CriarControles();
    // Whether "Ativar" may go on with `Porta`: a name the window cannot use is refused
    // (raises), a file holding data is replaced only when the operator says so.
    bool PodeUsarPorta(const QString& Porta);
};
