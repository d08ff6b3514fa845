/*
 * Builds a fixed-size window of hand-placed widgets around one TVornBAL scale component and passes
 * settings and readings between the two. Activation copies the panel's choices into the
 * component's device, and a read request goes to LePeso. Readings come back through the OnLePeso
 * callback, which fills the weight, reply, message and status line. Activating and deactivating
 * flip the same buttons and panel in opposite directions, so the line settings stay locked while
 * the scale is active. Handlers report trouble by throwing EVornErro, which works because they are
 * connected through TVornAplicacao::Executar.
 */
#include "Form1.h"

#include "VornAplicacao.h"
#include "VornApresentacao.h"
#include "VornBAL.h"
#include "VornBarraEstado.h"
#include "VornCaixaPortas.h"
#include "VornCodigos.h"
#include "VornDevice.h"
#include "VornDocumento.h"
#include "VornErros.h"
#include "VornPortas.h"
#include "VornProgramaDocumento.h"
#include "VornSaidaArquivo.h"
#include "VornTexto.h"
#include "VornTextoResposta.h"
#include "VornUtil.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTime>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// The window's face: Tahoma 8 where the system has it, the system's own sans otherwise.
QFont FonteDaJanela(const QFont& sistema) {
    // Qt puts another face in place of a missing family without failing, so the family is looked
    // up first and the system font kept when it is absent.
    QFont f = QFontDatabase::hasFamily(QStringLiteral("Tahoma")) ? QFont(QStringLiteral("Tahoma")) : sistema;
    f.setPointSize(8);
    return f;
}

// Size and weight are set after the family is chosen, so the fallback to the window's face also
// comes out 12 point bold.
QFont FonteDoPeso(const QFont& janela) {
    QFont f = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))
                  ? QFont(QStringLiteral("MS Sans Serif"))
                  : janela;
    f.setPointSize(12);
    f.setBold(true);
    return f;
}

// T needs a constructor that takes just the parent. The parent owns the widget, so nothing here is
// deleted by hand, and x and y count from the parent's corner, not the window's.
template <class T> T* Criar(QWidget* pai, const char* nome, int x, int y, int w, int h) {
    T* c = new T(pai);
    c->setObjectName(QLatin1String(nome));
    c->setGeometry(x, y, w, h);
    return c;
}

// Labels size themselves to their caption, 13 pixels high.
QLabel* Rotulo(QWidget* pai, const char* nome, const char* texto, int x, int y) {
    QLabel* l = new QLabel(QString::fromUtf8(texto), pai);
    l->setObjectName(QLatin1String(nome));
    // QLabel guesses at rich text by default; plain text shows the caption as written.
    l->setTextFormat(Qt::PlainText);
    // Must come before setGeometry, which reads the width measured here.
    l->adjustSize();
    l->setGeometry(x, y, l->width(), 13);
    return l;
}

// `inicial` is a position in `itens`, not a value: 6 selects "9600" in the baud list and 3 selects
// "8" in the data bits.
QComboBox* Lista(QWidget* pai, const char* nome, int x, int y, const QStringList& itens, int inicial) {
    QComboBox* c = Criar<QComboBox>(pai, nome, x, y, 145, 21);
    c->addItems(itens);
    c->setCurrentIndex(inicial);
    return c;
}

// The text of a list as a whole number; lists hold numbers only, so a failure is a
// broken list and reaches the error box.
int ParaInteiro(const QString& texto) {
    const std::optional<int32_t> n = VornTexto::ConverterInteiro(Bytes(texto));
    if (!n) throw EVornErro(QStringLiteral("'%1' is not a valid integer value").arg(texto));
    return *n;
}

// What a weight code stands for, told to the person reading it; empty for a weight.
// Codes are read as the message box reads them: truncated toward zero.
QString SignificadoDoCodigo(double Peso) {
    // Examples: 0.004 is a weight and gives an empty text; -0.4 truncates to zero and reads as
    // code 0; -1.7 reads as code -1.
    if (Peso > 0) return {};
    const double codigo = std::trunc(Peso);
    if (codigo == VornCodigo::Zero)
        return QStringLiteral("Código 0: nada sobre a balança, ou nenhuma resposta a tempo");
    if (codigo == VornCodigo::Instavel) return QStringLiteral("Código -1: peso instável");
    if (codigo == VornCodigo::Negativo) return QStringLiteral("Código -2: peso negativo");
    if (codigo == VornCodigo::Erro)
        return QStringLiteral(
            "Código -9: erro na leitura (nenhuma resposta, ou uma resposta que não pôde ser lida)");
    if (codigo == VornCodigo::Sobrepeso)
        return QStringLiteral("Código -10: sobrepeso (acima da capacidade da balança)");
    // A negative value that matches no code, such as -5, also gives an empty text, so the caller
    // shows it in the normal colour like a weight.
    return {};
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Exemplo Captura Peso da Balança"));
    // Set before CriarControles, which measures captions and derives the weight's font from the
    // window's font.
    setFont(FonteDaJanela(font()));
    move(270, 172);
    CriarControles();
    // The layout keeps its 452 x 336; the status line adds its height below it, and
    // nothing can be cut off by shrinking the window.
    const int linha = StatusBar1->sizeHint().height();
    // The bar starts where the 336-pixel layout ends and takes its own preferred height, which the
    // fixed window size then includes.
    StatusBar1->setGeometry(0, 336, 452, linha);
    setFixedSize(452, 336 + linha);
    cmbPortaSerial->Reexaminar();
    if (auto* app = qobject_cast<TVornAplicacao*>(QCoreApplication::instance()))
        app->TituloDoErro = [this] { return TituloDasMensagens(); };
    // Comes after CriarControles because it refills the model list created there.
    FormCreate(this);
}

TForm1::~TForm1() {
    // The title callback captures this window; left in place, an error box shown after the window
    // is gone would call into a destroyed object.
    if (auto* app = qobject_cast<TVornAplicacao*>(QCoreApplication::instance())) app->TituloDoErro = nullptr;
}

// Handlers are connected near the end, once the widgets have their starting values and VornBAL1
// exists, so setting up a control does not run a handler.
void TForm1::CriarControles() {
    // ---- settings panel, places relative to the panel ----
    Panel1 = Criar<QFrame>(this, "Panel1", 8, 8, 177, 321);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    Label1 = Rotulo(Panel1, "Label1", "Balanca", 16, 6);
    cmbBalanca = Lista(Panel1, "cmbBalanca", 16, 22, {"Nenhuma", "Filizola", "Toledo"}, 0);
    Label4 = Rotulo(Panel1, "Label4", "Porta Serial", 16, 49);
    // Beyond COM1 to COM8 and the system's ports, the ports named in VORNBAL_EXTRA_PORTS
    // (comma separated, each "name" or "name=description"), such as a simulated
    // scale's pseudo-terminal.
    cmbPortaSerial = new TVornCaixaPortas(
        {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"},
        qEnvironmentVariable("VORNBAL_EXTRA_PORTS").split(QLatin1Char(','), Qt::SkipEmptyParts), Panel1);
    cmbPortaSerial->setObjectName(QStringLiteral("cmbPortaSerial"));
    cmbPortaSerial->setGeometry(16, 65, 145, 21);
    Label5 = Rotulo(Panel1, "Label5", "Baud rate", 16, 92);
    // The chosen text, not its position, is converted to the baud rate, so entries must be whole
    // numbers; the data bits list works the same way.
    cmbBaudRate = Lista(
        Panel1, "cmbBaudRate", 16, 110,
        {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600"},
        6);
    Label6 = Rotulo(Panel1, "Label6", "Data Bits", 16, 137);
    cmbDataBits = Lista(Panel1, "cmbDataBits", 16, 153, {"5", "6", "7", "8"}, 3);
    Label7 = Rotulo(Panel1, "Label7", "Parity", 16, 181);
    // Activation casts this list's position to TVornSerialParity, so the entries must keep the
    // enum's order. Handshaking follows the same rule with TVornHandShake, and the stop bits
    // position goes to SetStop as a plain number.
    cmbParity = Lista(Panel1, "cmbParity", 16, 198, {"none", "odd", "even", "mark", "space"}, 0);
    Label11 = Rotulo(Panel1, "Label11", "Stop Bits", 16, 224);
    cmbStopBits = Lista(Panel1, "cmbStopBits", 16, 242, {"s1", "s1,5", "s2", ""}, 0);
    Label8 = Rotulo(Panel1, "Label8", "Handshaking", 16, 271);
    cmbHandShaking =
        Lista(Panel1, "cmbHandShaking", 16, 289, {"Nenhum", "XON/XOFF", "RTS/CTS", "DTR/DSR"}, 0);

    // ---- actions and results ----
    btnConectar = Criar<QPushButton>(this, "btnConectar", 203, 16, 105, 25);
    btnConectar->setText(QStringLiteral("Ativar"));
    btnDesconectar = Criar<QPushButton>(this, "btnDesconectar", 331, 16, 105, 25);
    btnDesconectar->setText(QStringLiteral("Desativar"));
    btnDesconectar->setEnabled(false);
    btnLerPeso = Criar<QPushButton>(this, "btnLerPeso", 256, 56, 129, 25);
    btnLerPeso->setText(QStringLiteral("Ler Peso"));
    btnLerPeso->setEnabled(false);
    for (QPushButton* b : {btnConectar, btnDesconectar, btnLerPeso})
        b->setAutoDefault(false);

    edtTimeOut = Criar<QLineEdit>(this, "edtTimeOut", 208, 304, 73, 21);
    edtTimeOut->setText(QStringLiteral("2000"));
    // The filter sends key presses in this field to edtTimeOutKeyPress before the field sees them.
    edtTimeOut->installEventFilter(this);

    chbMonitorar = Criar<QCheckBox>(this, "chbMonitorar", 208, 259, 126, 19);
    chbMonitorar->setText(QStringLiteral("Monitorar a Balança"));
    // A face wider than Tahoma would cut the caption: the box grows to the right.
    chbMonitorar->resize(std::max(126, chbMonitorar->sizeHint().width()), 19);

    Memo1 = Criar<QPlainTextEdit>(this, "Memo1", 203, 211, 233, 42);
    // Tab moves on to the next control instead of typing a tab, so the keyboard order does not get
    // stuck in the memo.
    Memo1->setTabChangesFocus(true);

    sttPeso = Criar<QLabel>(this, "sttPeso", 208, 105, 233, 24);
    sttPeso->setTextFormat(Qt::PlainText);
    sttPeso->setFont(FonteDoPeso(font()));
    sttResposta = Criar<TVornTextoResposta>(this, "sttResposta", 208, 152, 233, 32);

    edLog = Criar<QLineEdit>(this, "edLog", 294, 304, 122, 21);
    edLog->setText(QStringLiteral("BalLog.txt"));

    Label3 = Rotulo(this, "Label3", "Ultimo Peso Lido:", 208, 90);
    Label2 = Rotulo(this, "Label2", "Ultima Resposta", 208, 135);
    Label10 = Rotulo(this, "Label10", "Mensagem", 208, 188);
    Label9 = Rotulo(this, "Label9", "TimeOut", 208, 288);
    Label12 = Rotulo(this, "Label12", "Arq.Log:", 297, 288);
    Label12->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    SbArqLog = Criar<QToolButton>(this, "SbArqLog", 417, 304, 24, 22);
    SbArqLog->setText(QStringLiteral("..."));
    SbArqLog->setAutoRaise(true);
    SbArqLog->setFocusPolicy(Qt::NoFocus);
    // The tip follows each edit of the name. The text was set before the connection, so the first
    // tip needs the direct call below.
    const auto dicaDoLog = [this] { SbArqLog->setToolTip(CaminhoArqLog()); };
    connect(edLog, &QLineEdit::textChanged, SbArqLog, dicaDoLog);
    dicaDoLog();

    StatusBar1 = new TVornBarraEstado(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    VornBAL1 = new TVornBAL(this);
    VornBAL1->setObjectName(QStringLiteral("VornBAL1"));
    VornBAL1->SetPorta(QStringLiteral("COM1"));
    VornBAL1->OnLePeso = [this](double Peso, QByteArray Resposta) { VornBAL1LePeso(Peso, Resposta); };

    // Qt orders focus by pairs, which must be linked front to back: first with second, then second
    // with third. The 14 controls make 13 pairs.
    QWidget* ordem[] = {cmbBalanca,  cmbPortaSerial, cmbBaudRate, cmbDataBits,    cmbParity,
                        cmbStopBits, cmbHandShaking, btnConectar, btnDesconectar, btnLerPeso,
                        edtTimeOut,  chbMonitorar,   Memo1,       edLog};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // Handlers run under the application's exception handler.
    const auto ligar = [this](auto* sender, auto sinal, void (TForm1::*handler)(QObject*)) {
        // Signal arguments, such as the checked state, are dropped; handlers ask the widget
        // instead. With the window as context, the connection ends when the window is destroyed.
        connect(sender, sinal, this, [this, sender, handler] {
            TVornAplicacao::Executar([this, sender, handler] { (this->*handler)(sender); });
        });
    };
    ligar(btnConectar, &QPushButton::clicked, &TForm1::btnConectarClick);
    ligar(btnDesconectar, &QPushButton::clicked, &TForm1::btnDesconectarClick);
    ligar(btnLerPeso, &QPushButton::clicked, &TForm1::btnLerPesoClick);
    ligar(chbMonitorar, &QCheckBox::toggled, &TForm1::chbMonitorarClick);
    ligar(SbArqLog, &QToolButton::clicked, &TForm1::SbArqLogClick);

    btnConectar->setFocus();
}

// Replaces the starting entries with the component's own model names, in enum order.
// btnConectarClick casts the list position back to TVornBALModelo, so sorting this list or
// inserting an entry would select the wrong model.
void TForm1::FormCreate(QObject* /*Sender*/) {
    cmbBalanca->clear();
    for (int i = 0; i < QuantidadeModelos; ++i)
        cmbBalanca->addItem(NomeModelo(TVornBALModelo(i)));
    cmbBalanca->setCurrentIndex(0);
}

void TForm1::FormClose(QObject* /*Sender*/) {
    VornBAL1->Desativar();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Deactivation runs under the exception handler, so a failure is reported there and the window
    // still closes.
    TVornAplicacao::Executar([this] { FormClose(this); });
    event->accept();
}

// Used for error boxes and for the file question: with COM1 chosen the title ends in " — COM1",
// and with no port it is the window title alone.
QString TForm1::TituloDasMensagens() const {
    const QString porta = cmbPortaSerial->currentText();
    return porta.isEmpty() ? windowTitle() : windowTitle() + QStringLiteral(" — ") + porta;
}

// Has three outcomes: it throws for a port this window cannot use, returns false when the person
// declines to overwrite a file, and returns true otherwise.
bool TForm1::PodeUsarPorta(const QString& Porta) {
    if (Porta.trimmed().isEmpty())
        throw EVornErro(QStringLiteral("Informe a porta da balança em \"Porta Serial\", por exemplo "
                                       "/dev/ttyUSB0, COM1 ou TCP:host:4001."));
    // The hook kind serves programs that supply their own reading functions; the window
    // has none, and would report made-up weights.
    if (TipoDaPorta(Porta) == dtHook)
        throw EVornErro(
            QStringLiteral("A porta \"%1\" é de gancho de aplicação (hook), que esta janela não usa. "
                           "Informe a porta da balança, por exemplo /dev/ttyUSB0.")
                .arg(Porta));
    // A file port starts its file anew: a typo must not cost the operator a file.
    if (!PortaSubstituiArquivoComDados(Porta)) return true;
    // The path is shown in full, since a bare name would not tell which directory is meant. "No"
    // is the default button, so pressing Enter keeps the file.
    const QString pergunta =
        QStringLiteral("O arquivo \"%1\" já existe e contém dados. Ao ativar, ele é apagado e recriado "
                       "como porta da balança.\n\nUsar este arquivo mesmo assim?")
            .arg(QFileInfo(CaminhoSaida(NomeDaPorta(Porta))).absoluteFilePath());
    return QMessageBox::question(this, TituloDasMensagens(), pergunta, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void TForm1::btnConectarClick(QObject* /*Sender*/) {
    // Checked before anything is touched, so a refusal leaves the component and its settings as
    // they were.
    if (!PodeUsarPorta(cmbPortaSerial->currentText())) return;
    if (VornBAL1->Ativo()) VornBAL1->Desativar();
    // A new model object resets the line settings, so they follow it.
    VornBAL1->SetModelo(TVornBALModelo(cmbBalanca->currentIndex()));
    TVornDevice* device = VornBAL1->Device();
    device->SetHandShake(TVornHandShake(cmbHandShaking->currentIndex()));
    device->SetParity(TVornSerialParity(cmbParity->currentIndex()));
    device->SetStop(cmbStopBits->currentIndex());
    device->SetData(ParaInteiro(cmbDataBits->currentText()));
    device->SetBaud(ParaInteiro(cmbBaudRate->currentText()));
    VornBAL1->SetPorta(cmbPortaSerial->currentText());
    VornBAL1->SetArqLOG(edLog->text());
    VornBAL1->Ativar();
    // The controls switch only after Ativar has returned. If it or a setter throws, the window
    // keeps its inactive look and the person can correct the settings and try again.
    btnConectar->setEnabled(false);
    Panel1->setEnabled(false);
    btnDesconectar->setEnabled(true);
    btnLerPeso->setEnabled(true);
    StatusBar1->MostrarAtivo(*device, cmbPortaSerial->Descricao(cmbPortaSerial->currentText()));
    // Reading is what comes next.
    btnLerPeso->setFocus();
}

void TForm1::btnLerPesoClick(QObject* /*Sender*/) {
    // An empty field, or a number too large for 32 bits, falls back to 2000, the same value the
    // field starts with.
    const int timeOut = VornTexto::ConverterInteiro(Bytes(edtTimeOut->text())).value_or(2000);
    // The read holds the window up to the time-out: show that it is busy.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard also runs when LePeso throws, and before the handler in Executar takes over, so an
    // error does not leave the wait cursor on the whole application.
    const auto restaurar = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    VornBAL1->LePeso(timeOut);
}

void TForm1::btnDesconectarClick(QObject* /*Sender*/) {
    // Comes first, so if it throws the buttons still show the scale as active.
    VornBAL1->Desativar();
    btnConectar->setEnabled(true);
    Panel1->setEnabled(true);
    btnDesconectar->setEnabled(false);
    btnLerPeso->setEnabled(false);
    StatusBar1->MostrarInativo();
    // The button just clicked is now disabled and cannot keep the focus.
    btnConectar->setFocus();
}

// A refused character is reported by setting Key to null, which eventFilter checks. Backspace (8),
// Enter (13) and the digits pass.
void TForm1::edtTimeOutKeyPress(QObject* /*Sender*/, QChar& Key) {
    const char16_t c = Key.unicode();
    if (c != 8 && c != 13 && !(c >= u'0' && c <= u'9')) Key = QChar();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtTimeOut && event->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(event);
        // Focus moves and Delete edit without typing a character: they are not key presses here.
        const int k = tecla->key();
        // Tab and Delete may carry a control character that the check below would refuse.
        // Returning false lets the field handle them as usual.
        if (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Delete) return false;
        // Keys without text, such as the arrows, skip the loop and pass through. One refused
        // character drops the whole key press: "5" reaches the field, "a" does not.
        for (QChar c : tecla->text()) {
            QChar Key = c;
            edtTimeOutKeyPress(edtTimeOut, Key);
            if (Key.isNull()) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::chbMonitorarClick(QObject* /*Sender*/) {
    // The box lies outside Panel1 and stays enabled, so this can run before activation as well as
    // during it.
    VornBAL1->SetMonitorarBalanca(chbMonitorar->isChecked());
}

QString TForm1::CaminhoArqLog() const {
    // A relative name counts from the current directory and an absolute one stays as it is. The
    // name is read from the field on each call, whereas the component receives it only on
    // activation.
    return QDir::current().absoluteFilePath(edLog->text());
}

void TForm1::SbArqLogClick(QObject* /*Sender*/) {
    // The desktop's opener fails out of sight: say it here instead.
    const QString caminho = CaminhoArqLog();
    // Existence is checked before the search for a program, so a log not yet written gets its own
    // message.
    if (!QFileInfo::exists(caminho))
        throw EVornErro(QStringLiteral("O arquivo de log \"%1\" ainda não existe.").arg(caminho));
    if (NenhumProgramaAbre(caminho))
        throw EVornErro(
            QStringLiteral(
                "Nenhum programa desta área de trabalho abre \"%1\". Abra-o com um editor de texto.")
                .arg(caminho));
    AbrirDocumento(caminho);
}

// Takes weights and codes alike; each part of the display is renewed for the new reading, except
// that the memo may keep its text.
void TForm1::VornBAL1LePeso(double Peso, QByteArray Resposta) {
    sttPeso->setText(FormatarPesoJanela(Peso));
    // A code is no weight: red, and what it means at hand.
    const QString codigo = SignificadoDoCodigo(Peso);
    if (codigo.isEmpty()) {
        // An empty palette returns the label to its inherited colours, undoing the red of an
        // earlier code.
        sttPeso->setPalette(QPalette());
    } else {
        QPalette vermelho = sttPeso->palette();
        vermelho.setColor(QPalette::WindowText, Qt::red);
        sttPeso->setPalette(vermelho);
    }
    // For a weight the text is empty, which removes the tip left by an earlier code.
    sttPeso->setToolTip(codigo);
    sttResposta->MostrarResposta(FormatarResposta(Resposta));
    // Above zero the reading is good; otherwise the component's last weight decides.
    QString mensagem = MensagemDoPeso(Peso > 0 ? Peso : VornBAL1->UltimoPesoLido());
    // With no message for this reading, the memo keeps what it showed before.
    if (!mensagem.isEmpty())
        Memo1->setPlainText(mensagem.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Codes count as readings too, not just weights.
    StatusBar1->ContarLeitura(QTime::currentTime());
}
