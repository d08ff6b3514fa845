// The test window driven as an operator drives it: mouse clicks and key presses on
// real widgets, a scale on the far side of a pseudo-terminal.
#include "Form1.h"
#include "Arquivo.h"
#include "BalancaPty.h"
#include "DesktopPrivado.h"
#include "ItensDaLista.h"
#include "PortaAusente.h"
#include "RegionalDeTeste.h"
#include "VornAplicacao.h"
#include "VornBAL.h"
#include "VornBarraEstado.h"
#include "VornCaixaPortas.h"
#include "VornDevice.h"
#include "VornTextoResposta.h"
#include "VornUtil.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTime>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// One byte, 0x05. The scripted scales in these tests key their replies on it, and a single reading
// is expected to put exactly this byte on the line and nothing more.
const QByteArray ENQ("\x05", 1);

// Toledo replies: STX, six characters, then CR (layout C) or ETX (layout B).
const QByteArray Peso1250 = QByteArray::fromHex("02303031323530"
                                                "0d");
// Six ASCII zeros, so a well-formed reply whose weight is 0. The window reports it with the
// time-out message rather than as a good reading.
const QByteArray PesoZero = QByteArray::fromHex("02303030303030"
                                                "0d");
// 0x49 is the letter I, six times in place of the digits. The reading comes out as code -1,
// unstable.
const QByteArray Instavel = QByteArray::fromHex("02494949494949"
                                                "03");
// 0x4e is the letter N, which becomes code -2, negative weight.
const QByteArray Negativo = QByteArray::fromHex("024e4e4e4e4e4e"
                                                "03");
// 0x53 is the letter S, which becomes code -10, overload.
const QByteArray Sobrepeso = QByteArray::fromHex("02535353535353"
                                                 "03");
const QByteArray SemTexto = QByteArray::fromHex("0203"); // empty weight text: an error, -9

// Texts expected in Memo1, compared character by character, so the blanks before the exclamation
// marks and the line breaks inside the strings count. A change of wording in the window has to be
// repeated here.
const QString MsgOk = QStringLiteral("Leitura OK !");
const QString MsgTimeOut = QStringLiteral("TimeOut !\nColoque o produto sobre a Balança!");
const QString MsgInstavel = QStringLiteral("Peso Instavel ! \nTente Nova Leitura");
const QString MsgNegativo = QStringLiteral("Peso Negativo !");
const QString MsgSobrepeso = QStringLiteral("Sobrepeso !");

// The cast is unchecked: it holds as long as the test program creates a TVornAplicacao as its
// application object before a test runs.
TVornAplicacao* Aplicacao() {
    return static_cast<TVornAplicacao*>(QCoreApplication::instance());
}

// Gives each test its own shown window and records error messages instead of opening boxes that
// would wait for a click. A test sets the widgets, clicks, and then compares the screen, the
// component behind it and erros. A TBalancaPty is a local of the test body, so it is gone before
// TearDown destroys the form, even when the test leaves the scale active.
class Janela : public ::testing::Test {
protected:
    // The error hook goes in before the form is built, so an error raised during construction is
    // recorded too. The wait for exposure makes sure the window is really on screen before a test
    // sends it mouse and key events; without that the test stops here.
    void SetUp() override {
        Aplicacao()->MostrarErro = [this](const QString& m) { erros.append(m); };
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // The form goes first, while the hook can still append to erros. Then the hook must be
    // replaced, because it captured this and the fixture is about to die. The replacement turns a
    // later error box into a test failure.
    void TearDown() override {
        form.reset();
        Aplicacao()->MostrarErro = [](const QString& m) {
            ADD_FAILURE() << "error box: " << m.toStdString();
        };
    }

    // Sends a press and a release to the middle of the button. A disabled button ignores them,
    // which a direct call of its handler would not reveal. The base class parameter lets push
    // buttons and the tool button share it.
    void Clicar(QAbstractButton* botao) { QTest::mouseClick(botao, Qt::LeftButton); }

    // Picks the model and the port (free text) and presses "Ativar"; the log goes to a
    // private folder.
    void Ativar(TVornBALModelo modelo, const QString& porta) {
        // The model's enum value serves as the list index, so the items of cmbBalanca have to stay
        // in the order of TVornBALModelo, starting with balNenhum at 0.
        form->cmbBalanca->setCurrentIndex(int(modelo));
        form->cmbPortaSerial->setEditText(porta);
        form->edLog->setText(ArqLog());
        Clicar(form->btnConectar);
    }
    // Lies in the fixture's temporary folder. With the window's default, the relative name
    // BalLog.txt, an activation would write into the folder the tests are run from.
    QString ArqLog() const { return pasta.filePath(QStringLiteral("BalLog.txt")); }

    // The tests look at the result right after this returns, without waiting, so they rely on the
    // click handler finishing the whole read, time-out included, before it gives control back.
    void LerPeso() { Clicar(form->btnLerPeso); }

    // The three places where a reading shows up, copied together so that one reading can be
    // compared as a whole.
    struct Tela {
        QString peso, resposta, mensagem;
    };
    Tela Mostrado() const {
        return {form->sttPeso->text(), form->sttResposta->text(), form->Memo1->toPlainText()};
    }

    // Idle: only "Ativar" and the settings; Connected: the reverse.
    void EsperarEstado(bool conectado) {
        // Compares the buttons with the component's own Ativo(), so a window that looks connected
        // while the scale is not, or the reverse, fails. Panel1 stands for the settings inside it:
        // disabling a parent widget disables its children. These checks do not stop the test, and
        // a failure is reported at these lines, not at the caller's.
        EXPECT_EQ(form->btnConectar->isEnabled(), !conectado);
        EXPECT_EQ(form->Panel1->isEnabled(), !conectado);
        EXPECT_EQ(form->btnDesconectar->isEnabled(), conectado);
        EXPECT_EQ(form->btnLerPeso->isEnabled(), conectado);
        EXPECT_EQ(form->VornBAL1->Ativo(), conectado);
        // Usable in both states.
        EXPECT_TRUE(form->chbMonitorar->isEnabled());
        EXPECT_TRUE(form->edtTimeOut->isEnabled());
        EXPECT_TRUE(form->edLog->isEnabled());
        EXPECT_TRUE(form->SbArqLog->isEnabled());
    }

    // Declared before form and so destroyed after it: the folder with the log outlives the window
    // that may still be writing there.
    QTemporaryDir pasta;
    // Messages that reached the application's error hook, in order of arrival. Most tests end by
    // checking that it is empty, which catches an error that left no trace on the screen.
    QStringList erros;
    std::unique_ptr<TForm1> form;
};

TEST_F(Janela, StartsIdleWithTheInitialSettings) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Exemplo Captura Peso da Balança"));
    // The layout's 452 x 336, and the status line below it.
    EXPECT_EQ(form->size(), QSize(452, 336 + form->StatusBar1->height()));

    EXPECT_EQ(
        ItensDaLista(*form->cmbBalanca),
        QStringList({"balNenhum", "balFilizola", "balToledo", "balToledo2090", "balToledo2180", "balUrano",
                     "balLucasTec", "balMagna", "balDigitron", "balMagellan", "balUranoPOP", "balLider",
                     "balRinnert", "balMuller", "balSaturno", "balAFTS", "balGenerica", "balLibratek"}));
    EXPECT_EQ(form->cmbBalanca->currentIndex(), 0);
    EXPECT_EQ(ItensDaLista(*form->cmbPortaSerial).mid(0, 8),
              QStringList({"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}));
    EXPECT_EQ(form->cmbPortaSerial->currentText(), QStringLiteral("COM1"));
    EXPECT_EQ(ItensDaLista(*form->cmbBaudRate),
              QStringList({"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400",
                           "56000", "57600"}));
    EXPECT_EQ(form->cmbBaudRate->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(ItensDaLista(*form->cmbDataBits), QStringList({"5", "6", "7", "8"}));
    EXPECT_EQ(form->cmbDataBits->currentText(), QStringLiteral("8"));
    EXPECT_EQ(ItensDaLista(*form->cmbParity), QStringList({"none", "odd", "even", "mark", "space"}));
    EXPECT_EQ(form->cmbParity->currentText(), QStringLiteral("none"));
    EXPECT_EQ(ItensDaLista(*form->cmbStopBits), QStringList({"s1", "s1,5", "s2", ""}));
    EXPECT_EQ(form->cmbStopBits->currentText(), QStringLiteral("s1"));
    EXPECT_EQ(ItensDaLista(*form->cmbHandShaking), QStringList({"Nenhum", "XON/XOFF", "RTS/CTS", "DTR/DSR"}));
    EXPECT_EQ(form->cmbHandShaking->currentText(), QStringLiteral("Nenhum"));
    // Only the port takes free text.
    for (QComboBox* c : {form->cmbBalanca, form->cmbBaudRate, form->cmbDataBits, form->cmbParity,
                         form->cmbStopBits, form->cmbHandShaking})
        EXPECT_FALSE(c->isEditable()) << c->objectName().toStdString();
    EXPECT_TRUE(form->cmbPortaSerial->isEditable());

    EXPECT_EQ(form->edtTimeOut->text(), QStringLiteral("2000"));
    EXPECT_EQ(form->edLog->text(), QStringLiteral("BalLog.txt"));
    EXPECT_FALSE(form->chbMonitorar->isChecked());
    EXPECT_EQ(form->chbMonitorar->text(), QStringLiteral("Monitorar a Balança"));
    EXPECT_EQ(Mostrado().peso, QString());
    EXPECT_EQ(Mostrado().resposta, QString());
    EXPECT_EQ(Mostrado().mensagem, QString());
    EXPECT_EQ(form->btnConectar->text(), QStringLiteral("Ativar"));
    EXPECT_EQ(form->btnDesconectar->text(), QStringLiteral("Desativar"));
    EXPECT_EQ(form->btnLerPeso->text(), QStringLiteral("Ler Peso"));
    EXPECT_EQ(form->SbArqLog->text(), QStringLiteral("..."));
    EsperarEstado(false);
    EXPECT_EQ(form->focusWidget(), form->btnConectar);

    EXPECT_EQ(form->VornBAL1->Porta(), QStringLiteral("COM1"));
    EXPECT_EQ(form->VornBAL1->Modelo(), balNenhum);
    EXPECT_FALSE(form->VornBAL1->MonitorarBalanca());
    EXPECT_EQ(form->VornBAL1->Intervalo(), 200);
}

TEST_F(Janela, ControlsKeepTheirNamesPlacesAndTabOrder) {
    struct Lugar {
        const char* nome;
        QRect rect; // relative to the panel for the panel's controls
    };
    const Lugar lugares[] = {
        {"Panel1", {8, 8, 177, 321}},          {"cmbBalanca", {16, 22, 145, 21}},
        {"cmbPortaSerial", {16, 65, 145, 21}}, {"cmbBaudRate", {16, 110, 145, 21}},
        {"cmbDataBits", {16, 153, 145, 21}},   {"cmbParity", {16, 198, 145, 21}},
        {"cmbStopBits", {16, 242, 145, 21}},   {"cmbHandShaking", {16, 289, 145, 21}},
        {"btnConectar", {203, 16, 105, 25}},   {"btnDesconectar", {331, 16, 105, 25}},
        {"btnLerPeso", {256, 56, 129, 25}},    {"edtTimeOut", {208, 304, 73, 21}},
        {"Memo1", {203, 211, 233, 42}},        {"sttPeso", {208, 105, 233, 24}},
        {"sttResposta", {208, 152, 233, 32}},  {"edLog", {294, 304, 122, 21}},
        {"SbArqLog", {417, 304, 24, 22}},
    };
    for (const Lugar& l : lugares) {
        // Looks the control up by object name, at whatever depth it sits, so the names are tested
        // as well. geometry() counts from the parent: cmbBalanca at (16, 22) inside Panel1 at (8,
        // 8) stands at (24, 30) in the window. The ASSERT keeps a missing control from being
        // dereferenced.
        auto* w = form->findChild<QWidget*>(QLatin1String(l.nome));
        ASSERT_NE(w, nullptr) << l.nome;
        EXPECT_EQ(w->geometry(), l.rect) << l.nome;
    }
    // The check box grows when the system's face is wider than Tahoma.
    EXPECT_EQ(form->chbMonitorar->pos(), QPoint(208, 259));
    EXPECT_EQ(form->chbMonitorar->height(), 19);
    EXPECT_GE(form->chbMonitorar->width(), 126);
    EXPECT_GE(form->chbMonitorar->width(), form->chbMonitorar->sizeHint().width());
    // Labels are held to their position and height. Their width is left open.
    const std::pair<const char*, QPoint> rotulos[] = {
        {"Label1", {16, 6}},    {"Label4", {16, 49}},    {"Label5", {16, 92}},   {"Label6", {16, 137}},
        {"Label7", {16, 181}},  {"Label11", {16, 224}},  {"Label8", {16, 271}},  {"Label3", {208, 90}},
        {"Label2", {208, 135}}, {"Label10", {208, 188}}, {"Label9", {208, 288}}, {"Label12", {297, 288}},
    };
    for (const auto& [nome, lugar] : rotulos) {
        auto* l = form->findChild<QLabel*>(QLatin1String(nome));
        ASSERT_NE(l, nullptr) << nome;
        EXPECT_EQ(l->pos(), lugar) << nome;
        EXPECT_EQ(l->height(), 13) << nome;
    }
    EXPECT_EQ(form->findChild<TVornBAL*>(QStringLiteral("VornBAL1")), form->VornBAL1);
    EXPECT_TRUE(form->sttPeso->font().bold());
    EXPECT_EQ(form->sttPeso->font().pointSize(), 12);
    EXPECT_EQ(form->font().pointSize(), 8);

    const QList<QWidget*> ordem = {
        form->cmbBalanca,  form->cmbPortaSerial, form->cmbBaudRate, form->cmbDataBits,    form->cmbParity,
        form->cmbStopBits, form->cmbHandShaking, form->btnConectar, form->btnDesconectar, form->btnLerPeso,
        form->edtTimeOut,  form->chbMonitorar,   form->Memo1,       form->edLog};
    // The focus chain is a ring that also runs through widgets outside ordem, such as labels and
    // the panel. The walk starts at cmbBalanca, keeps the widgets that are in ordem, each once,
    // and stops when it is back at the start. What remains is the relative tab order. SbArqLog is
    // not in ordem, so its place is not checked.
    QList<QWidget*> cadeia;
    QWidget* w = form->cmbBalanca;
    do {
        if (ordem.contains(w) && !cadeia.contains(w)) cadeia << w;
        w = w->nextInFocusChain();
    } while (w != form->cmbBalanca);
    EXPECT_EQ(cadeia, ordem);
}

TEST_F(Janela, AtivarWithAnUnusablePortShowsTheErrorAndStaysIdle) {
    Ativar(balNenhum, PortaSerialAusente());
    ASSERT_EQ(erros.size(), 1);
    EXPECT_EQ(erros[0], QStringLiteral("Communication error 2: No such file or directory"));
    EsperarEstado(false);
    // The program goes on: a second attempt reaches the handler again.
    Clicar(form->btnConectar);
    EXPECT_EQ(erros.size(), 2);
}

TEST_F(Janela, AtivarAppliesTheLineSettingsAfterTheModel) {
    TBalancaPty balanca;
    // These four values differ from the window's initial 9600, none, s1 and Nenhum. A setting that
    // is not passed on, or that is overwritten when the model is set, therefore shows up below.
    // The data bits stay at the initial 8.
    form->cmbBaudRate->setCurrentText(QStringLiteral("19200"));
    form->cmbParity->setCurrentText(QStringLiteral("even"));
    form->cmbStopBits->setCurrentText(QStringLiteral("s2"));
    form->cmbHandShaking->setCurrentText(QStringLiteral("XON/XOFF"));
    Ativar(balToledo, balanca.Caminho());
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EsperarEstado(true);

    const TVornDevice* d = form->VornBAL1->Device();
    EXPECT_EQ(form->VornBAL1->Modelo(), balToledo);
    EXPECT_EQ(d->Baud(), 19200);
    EXPECT_EQ(d->Data(), 8);
    EXPECT_EQ(d->Parity(), pEven);
    EXPECT_EQ(d->Stop(), s2);
    EXPECT_EQ(d->HandShake(), hsXON_XOFF);
    EXPECT_EQ(form->VornBAL1->Porta(), balanca.Caminho());
    EXPECT_EQ(form->VornBAL1->ArqLOG(), ArqLog());
    EXPECT_TRUE(QFile::exists(ArqLog())); // the activation header
}

TEST_F(Janela, LerPesoShowsWeightReplyAndMessageWithTheSystemSeparator) {
    // The first character is the decimal separator, here a comma, so a weight formatted with a
    // fixed point would fail.
    TRegionalDeTeste virgula({',', '/', ':'});
    TBalancaPty balanca;
    balanca.Responder('\x05', {QByteArray::fromHex("023030313235300d")});
    Ativar(balToledo, balanca.Caminho());
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();

    LerPeso();
    // One click sends one request: a repeated ENQ would make the received bytes longer than this.
    EXPECT_EQ(balanca.Recebido(), ENQ);
    const Tela t = Mostrado();
    // The six digits 001250 carry three decimals: 1250 / 1000 = 1.250, shown with the comma.
    EXPECT_EQ(t.peso, QStringLiteral("1,250"));
    // Each byte of the reply becomes one item followed by a blank. Printable bytes show as
    // themselves and control bytes as # and their decimal code, so 0x02 gives #2 and 0x0d gives
    // #13.
    EXPECT_EQ(t.resposta, QStringLiteral("#2 0 0 1 2 5 0 #13 "));
    EXPECT_EQ(t.mensagem, MsgOk);
    EsperarEstado(true);
    EXPECT_TRUE(erros.isEmpty());
}

// Each reading replaces weight and reply; the message follows the weight code, and
// an error while reading (-9) leaves the message before it.
TEST_F(Janela, MessageFollowsTheWeightCode) {
    TBalancaPty balanca;
    // Each request takes the next reply of the list, so this order has to match the rows of casos
    // below.
    balanca.Responder('\x05', {Peso1250, PesoZero, Instavel, Negativo, Sobrepeso, SemTexto});
    Ativar(balToledo, balanca.Caminho());
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();

    struct Caso {
        const char* peso;
        const char* resposta;
        QString mensagem;
    };
    // The order of the rows matters. The last one, code -9, expects MsgSobrepeso because the -10
    // row before it left that text in Memo1. Codes go through the same three-decimal format as
    // weights, hence -1 shows as -1.000. No separators are set in this test, so the decimal point
    // is the one the test process starts with.
    const Caso casos[] = {
        {"1.250", "#2 0 0 1 2 5 0 #13 ", MsgOk},         {"0.000", "#2 0 0 0 0 0 0 #13 ", MsgTimeOut},
        {"-1.000", "#2 I I I I I I #3 ", MsgInstavel},   {"-2.000", "#2 N N N N N N #3 ", MsgNegativo},
        {"-10.000", "#2 S S S S S S #3 ", MsgSobrepeso}, {"-9.000", "#2 #3 ", MsgSobrepeso},
    };
    for (const Caso& c : casos) {
        LerPeso();
        const Tela t = Mostrado();
        EXPECT_EQ(t.peso, QLatin1String(c.peso));
        EXPECT_EQ(t.resposta, QLatin1String(c.resposta)) << c.peso;
        EXPECT_EQ(t.mensagem, c.mensagem) << c.peso;
    }
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(Janela, ScaleThatDoesNotAnswerShowsMinusNineAndKeepsTheMessage) {
    TBalancaPty balanca;
    // One good reading first, so that Memo1 holds a text that can be seen to survive the failed
    // one. With an empty memo, a kept message and a cleared one would look the same.
    balanca.Responder('\x05', {Peso1250});
    Ativar(balToledo, balanca.Caminho());
    LerPeso();
    ASSERT_EQ(Mostrado().mensagem, MsgOk);

    // Replaces the script with an empty one, so the next request gets no reply. The short time-out
    // keeps the test from waiting the usual 2000 ms.
    balanca.Responder('\x05', {});
    form->edtTimeOut->setText(QStringLiteral("100"));
    LerPeso();
    EXPECT_EQ(Mostrado().peso, QStringLiteral("-9.000"));
    // The reply of the earlier reading has to go: leaving it on screen beside -9.000 would suggest
    // that the scale had answered.
    EXPECT_EQ(Mostrado().resposta, QString());
    EXPECT_EQ(Mostrado().mensagem, MsgOk);
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(Janela, TimeOutBoxTakesDigitsOnlyAndAnEmptyBoxReadsWith2000) {
    // Only backspace, Enter and the digits pass.
    const std::pair<char16_t, bool> teclas[] = {{8, true},     {13, true},    {u'0', true},  {u'9', true},
                                                {u'a', false}, {u'-', false}, {u' ', false}, {u'/', false},
                                                {u':', false}, {27, false},   {22, false},   {u'٣', false}};
    for (const auto& [codigo, passa] : teclas) {
        QChar Key(codigo);
        // The handler takes the key by reference and refuses it by setting it to null, so a key
        // that is still non-null afterwards has passed.
        form->edtTimeOutKeyPress(form->edtTimeOut, Key);
        EXPECT_EQ(!Key.isNull(), passa) << int(codigo);
    }

    // Typed as an operator types.
    form->edtTimeOut->clear();
    // Of the eight keys, a, -, the blank and x are dropped, which leaves 1, 5, 0 and 0.
    QTest::keyClicks(form->edtTimeOut, QStringLiteral("1a5-0 x0"));
    EXPECT_EQ(form->edtTimeOut->text(), QStringLiteral("1500"));
    QTest::keyClick(form->edtTimeOut, Qt::Key_Backspace);
    EXPECT_EQ(form->edtTimeOut->text(), QStringLiteral("150"));
    // Home puts the cursor before the 1 and Delete removes it, so 150 becomes 50. Editing keys
    // have to keep working beside the digit filter.
    QTest::keyClick(form->edtTimeOut, Qt::Key_Home);
    QTest::keyClick(form->edtTimeOut, Qt::Key_Delete);
    EXPECT_EQ(form->edtTimeOut->text(), QStringLiteral("50"));

    // A scale that answers 1.2 s after the request: read in time with an empty box
    // (2000 ms), too late with 300 ms.
    TBalancaPty balanca;
    balanca.Responder('\x05', {Peso1250});
    balanca.Atrasar(1200);
    Ativar(balToledo, balanca.Caminho());
    // Clears the 50 left from above. The letters are refused, so the box is still empty when the
    // reading starts and the default of 2000 ms applies.
    form->edtTimeOut->clear();
    QTest::keyClicks(form->edtTimeOut, QStringLiteral("abc"));
    ASSERT_EQ(form->edtTimeOut->text(), QString());
    LerPeso();
    EXPECT_EQ(Mostrado().peso, QStringLiteral("1.250"));

    // The scale stays active between the two readings, so the box has to be read at each click on
    // btnLerPeso. A value taken once at activation would still be 2000 and the reading would
    // succeed.
    QTest::keyClicks(form->edtTimeOut, QStringLiteral("300"));
    LerPeso();
    EXPECT_EQ(Mostrado().peso, QStringLiteral("-9.000"));
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(Janela, DesativarReenablesThePanelAndANewModelTakesEffectAtTheNextAtivar) {
    TBalancaPty balanca;
    Ativar(balNenhum, balanca.Caminho());
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EsperarEstado(true);

    Clicar(form->btnDesconectar);
    EsperarEstado(false);
    form->cmbBalanca->setCurrentIndex(int(balToledo));
    // Choosing in the list alone does not reach the component; it still holds the model of the
    // last activation until btnConectar is clicked again.
    EXPECT_EQ(form->VornBAL1->Modelo(), balNenhum);
    Clicar(form->btnConectar);
    EXPECT_EQ(form->VornBAL1->Modelo(), balToledo);
    EXPECT_EQ(form->VornBAL1->ModeloStr(), QStringLiteral("Toledo"));
    EsperarEstado(true);
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(Janela, MonitoringShowsWhatTheScaleSendsUnasked) {
    TBalancaPty balanca;
    // Ticked while the scale is still inactive: the setting has to reach the component at once and
    // still hold after the activation that follows.
    QTest::mouseClick(form->chbMonitorar, Qt::LeftButton);
    EXPECT_TRUE(form->VornBAL1->MonitorarBalanca());
    Ativar(balToledo, balanca.Caminho());
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();

    balanca.Enviar(Peso1250);
    // Nobody clicks here, so the test has to run the event loop for the component to notice the
    // incoming bytes. The wait ends as soon as the weight shows; the 5000 ms are an upper limit
    // for slow machines.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Mostrado().peso == QStringLiteral("1.250"); }, 5000));
    EXPECT_EQ(Mostrado().mensagem, MsgOk);
    // The weight must come from what the scale sent by itself. A request from the window would
    // make this count larger than 0.
    EXPECT_EQ(balanca.Pedidos(), 0);

    QTest::mouseClick(form->chbMonitorar, Qt::LeftButton);
    EXPECT_FALSE(form->VornBAL1->MonitorarBalanca());
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(Janela, ClosingTheWindowDeactivatesTheScale) {
    TBalancaPty balanca;
    Ativar(balNenhum, balanca.Caminho());
    ASSERT_TRUE(form->VornBAL1->Ativo());
    // Closing hides the window but leaves the object alive, since the fixture owns it through
    // form. That is why the component can still be examined on the next line. A window that
    // deleted itself on closing would break both this check and TearDown.
    form->close();
    EXPECT_FALSE(form->VornBAL1->Ativo());
}

TEST_F(Janela, LogButtonOpensTheFileTheComponentWrites) {
    // A relative name is where the component writes it: the current folder.
    EXPECT_EQ(form->CaminhoArqLog(), QDir::current().absoluteFilePath(QStringLiteral("BalLog.txt")));
    // The relative name is resolved against the current folder, and the absolute one further down
    // comes back unchanged. Nothing is opened here, so the logs folder need not exist.
    form->edLog->setText(QStringLiteral("logs/bal.txt"));
    EXPECT_EQ(form->CaminhoArqLog(), QDir::current().absoluteFilePath(QStringLiteral("logs/bal.txt")));
    form->edLog->setText(ArqLog());
    EXPECT_EQ(form->CaminhoArqLog(), ArqLog());
}

TEST(JanelaPortas, ExtraPortsFollowCom1ToCom8AndTheSystemsPorts) {
    qputenv("VORNBAL_EXTRA_PORTS", "/dev/pts/77, TCP:balanca:4001");
    TForm1 form;
    qunsetenv("VORNBAL_EXTRA_PORTS");
    const QStringList itens = ItensDaLista(*form.cmbPortaSerial);
    ASSERT_GE(itens.size(), 10);
    EXPECT_EQ(itens.mid(0, 8), QStringList({"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}));
    EXPECT_EQ(itens.mid(itens.size() - 2), QStringList({"/dev/pts/77", "TCP:balanca:4001"}));
    EXPECT_EQ(form.cmbPortaSerial->currentText(), QStringLiteral("COM1"));
}

// ---- what a technician needs to see ---------------------------------------------

// Answers the next message box with `botao` as soon as it shows, keeping its title and
// text: the window's real boxes, not a stand-in.
class RespostaCaixa {
public:
    // Create it before the click that opens the box. The box blocks that click in its own event
    // loop, and there this timer still fires, every 10 ms, until a message box is the active modal
    // widget. The button asked for must be one the box offers, since button() returns null for
    // others.
    explicit RespostaCaixa(QMessageBox::StandardButton botao) {
        QObject::connect(&fTimer, &QTimer::timeout, [this, botao] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caixa) return;
            // Stopped before the click, so one object answers one box. A second box would stay
            // open and needs its own RespostaCaixa. Title and text are copied first because the
            // box may be gone after the click.
            fTimer.stop();
            titulo = caixa->windowTitle();
            texto = caixa->text();
            ++vistas;
            caixa->button(botao)->click();
        });
        fTimer.start(10);
    }
    QString titulo, texto;
    // Stays 0 when no box appeared, which is how a test shows that no question was asked.
    int vistas = 0;

private:
    // Dies with the object and takes the connection along, so the lambda cannot run on a destroyed
    // this.
    QTimer fTimer;
};

const QString Legenda = QStringLiteral("Exemplo Captura Peso da Balança");

TEST_F(Janela, PortListShowsEachSystemPortWithItsDescriptionAndStableName) {
    QList<TPortaEncontrada> portas = {
        {"/dev/ttyS0", "Porta serial (pnp)", ""},
        {"/dev/ttyUSB0", "FTDI FT232R USB UART (0403:6001)",
         "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
    };
    form->cmbPortaSerial->ListarPortas = [&portas] { return portas; };
    form->cmbPortaSerial->showPopup();
    EXPECT_EQ(ItensDaLista(*form->cmbPortaSerial),
              QStringList({"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8",
                           "/dev/ttyS0 — Porta serial (pnp)",
                           "/dev/ttyUSB0 — FTDI FT232R USB UART (0403:6001) — "
                           "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"}));
    EXPECT_EQ(form->cmbPortaSerial->itemData(0, Qt::ToolTipRole).toString(), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(form->cmbPortaSerial->itemData(7, Qt::ToolTipRole).toString(), QStringLiteral("/dev/ttyS7"));

    // Choosing an item as the operator does: its bare path becomes the port.  (A
    // freshly opened list ignores a release within the double-click time.)
    QAbstractItemView* lista = form->cmbPortaSerial->view();
    const QModelIndex usb = lista->model()->index(9, 0);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_GE(lista->viewport()->width(), lista->visualRect(usb).width()); // nothing cut off
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(usb).center());
    EXPECT_EQ(form->cmbPortaSerial->currentText(), QStringLiteral("/dev/ttyUSB0"));

    // Typed text stays as it is, also when the list is looked at again.
    form->cmbPortaSerial->setEditText(QStringLiteral("TCP:balanca:4001"));
    portas.append({"/dev/ttyACM0", "USB (2341:0043)", ""});
    form->cmbPortaSerial->showPopup();
    EXPECT_EQ(form->cmbPortaSerial->count(), 11); // the adapter plugged in meanwhile
    EXPECT_EQ(form->cmbPortaSerial->itemText(10), QStringLiteral("/dev/ttyACM0 — USB (2341:0043)"));
    form->cmbPortaSerial->hidePopup();
    EXPECT_EQ(form->cmbPortaSerial->currentText(), QStringLiteral("TCP:balanca:4001"));

    // The keys choose too, and COM1 to COM8 are still chosen by their names.
    form->cmbPortaSerial->setCurrentIndex(0);
    EXPECT_EQ(form->cmbPortaSerial->currentText(), QStringLiteral("COM1"));
    QTest::keyClick(form->cmbPortaSerial, Qt::Key_Down);
    EXPECT_EQ(form->cmbPortaSerial->currentText(), QStringLiteral("COM2"));
    form->cmbPortaSerial->setCurrentIndex(10);
    EXPECT_EQ(form->cmbPortaSerial->currentText(), QStringLiteral("/dev/ttyACM0"));
}

TEST_F(Janela, ChosenPortIsActivatedByItsPathAndDescribedInTheStatusLine) {
    TBalancaPty balanca;
    balanca.Responder('\x05', {Peso1250});
    // The adapter's own text, markup-like as any firmware may give it.
    const QString descricao =
        QStringLiteral("QinHeng <b>CH340</b> serial converter, balança da expedição (1a86:7523)");
    form->cmbPortaSerial->ListarPortas = [&] {
        return QList<TPortaEncontrada>{{balanca.Caminho(), descricao, ""}};
    };
    form->cmbPortaSerial->Reexaminar();
    form->cmbPortaSerial->setCurrentIndex(8);
    form->cmbBalanca->setCurrentIndex(int(balToledo));
    form->edLog->setText(ArqLog());
    Clicar(form->btnConectar);
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(form->VornBAL1->Porta(), balanca.Caminho());
    const QString conexao = "Ativo: " + balanca.Caminho() + " 9600 8N1 — " + descricao;
    EXPECT_EQ(form->StatusBar1->TextoConexao(), conexao);
    // Too long for the line beside the readings: cut with "…", whole in the tool tip.
    LerPeso();
    const auto* linha = form->StatusBar1->findChild<QLabel*>(QStringLiteral("lblConexao"));
    const auto* leituras = form->StatusBar1->findChild<QLabel*>(QStringLiteral("lblLeituras"));
    ASSERT_TRUE(linha && leituras);
    EXPECT_TRUE(linha->text().endsWith(QStringLiteral("…"))) << linha->text().toStdString();
    EXPECT_TRUE(conexao.startsWith(linha->text().chopped(1))) << linha->text().toStdString();
    EXPECT_LE(linha->fontMetrics().horizontalAdvance(linha->text()), linha->width());
    EXPECT_LE(linha->geometry().right(), leituras->geometry().left());
    EXPECT_LE(leituras->geometry().right(), form->StatusBar1->width());
    EXPECT_EQ(QTextDocumentFragment::fromHtml(linha->toolTip()).toPlainText(), conexao);
}

TEST_F(Janela, StatusLineTellsIdleOrActiveWithPortLineSettingsAndReadings) {
    EXPECT_EQ(form->StatusBar1->TextoConexao(), QStringLiteral("Inativo"));
    EXPECT_EQ(form->StatusBar1->TextoLeituras(), QString());
    EXPECT_EQ(form->StatusBar1->geometry(), QRect(0, 336, 452, form->StatusBar1->height()));
    EXPECT_GT(form->StatusBar1->height(), 0);

    TBalancaPty escala;
    escala.Responder('\x05', {Peso1250});
    form->cmbBaudRate->setCurrentText(QStringLiteral("19200"));
    form->cmbParity->setCurrentText(QStringLiteral("even"));
    form->cmbStopBits->setCurrentText(QStringLiteral("s2"));
    form->cmbHandShaking->setCurrentText(QStringLiteral("XON/XOFF"));
    Ativar(balToledo, escala.Caminho());
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(form->StatusBar1->TextoConexao(), "Ativo: " + escala.Caminho() + " 19200 8E2 XON/XOFF");
    EXPECT_EQ(form->StatusBar1->TextoLeituras(), QStringLiteral("Leituras: 0"));

    TRegionalDeTeste ponto({'.', '/', '.'});
    const auto hora = [](QTime t) { return t.toString(QStringLiteral("hh.mm.ss")); };
    for (int n = 1; n <= 2; ++n) {
        const QTime antes = QTime::currentTime();
        LerPeso();
        const QTime depois = QTime::currentTime();
        const QString texto = form->StatusBar1->TextoLeituras();
        EXPECT_TRUE(texto == QStringLiteral("Leituras: %1, última %2").arg(n).arg(hora(antes)) ||
                    texto == QStringLiteral("Leituras: %1, última %2").arg(n).arg(hora(depois)))
            << texto.toStdString();
    }

    Clicar(form->btnDesconectar);
    EXPECT_EQ(form->StatusBar1->TextoConexao(), QStringLiteral("Inativo"));
    EXPECT_EQ(form->StatusBar1->TextoLeituras(), QString());
    // A new activation counts from zero.
    Clicar(form->btnConectar);
    EXPECT_EQ(form->StatusBar1->TextoLeituras(), QStringLiteral("Leituras: 0"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char(10)).toStdString();
}

// A code is not a weight: red, with its meaning as the tool tip; Memo1 keeps its texts.
TEST_F(Janela, WeightCodeShowsInRedWithItsMeaning) {
    TBalancaPty balanca;
    balanca.Responder('\x05', {Peso1250, PesoZero, Instavel, Negativo, Sobrepeso, SemTexto, Peso1250});
    Ativar(balToledo, balanca.Caminho());
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    const QColor normal = form->palette().color(QPalette::WindowText);
    // If the normal text colour were red itself, the colour checks below could not tell a code
    // from a weight.
    ASSERT_NE(normal, QColor(Qt::red));

    struct Caso {
        const char* peso;
        const char* significado; // empty for a weight
    };
    // The closing row repeats a plain weight after the codes, to show that the red and the tool
    // tip are taken back and do not stick to later readings.
    const Caso casos[] = {
        {"1.250", ""},
        {"0.000", "Código 0: nada sobre a balança, ou nenhuma resposta a tempo"},
        {"-1.000", "Código -1: peso instável"},
        {"-2.000", "Código -2: peso negativo"},
        {"-10.000", "Código -10: sobrepeso (acima da capacidade da balança)"},
        {"-9.000", "Código -9: erro na leitura (nenhuma resposta, ou uma resposta que não pôde ser lida)"},
        {"1.250", ""},
    };
    for (const Caso& c : casos) {
        LerPeso();
        EXPECT_EQ(form->sttPeso->text(), QLatin1String(c.peso));
        // The meanings contain accented letters, stored as UTF-8 in the source. QLatin1String
        // would garble them, though it is enough for the plain digits of peso.
        const QString significado = QString::fromUtf8(c.significado);
        EXPECT_EQ(form->sttPeso->toolTip(), significado) << c.peso;
        EXPECT_EQ(form->sttPeso->palette().color(QPalette::WindowText),
                  significado.isEmpty() ? normal : QColor(Qt::red))
            << c.peso;
    }
    EXPECT_EQ(Mostrado().mensagem, MsgOk);
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(Janela, LerPesoShowsTheWaitCursorForTheWholeRead) {
    TBalancaPty balanca;
    balanca.Responder('\x05', {Peso1250});
    Ativar(balToledo, balanca.Caminho());
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    // Stays empty if the handler is not called, or if no override cursor is set when it is. Either
    // way the comparison with WaitCursor below fails.
    std::optional<Qt::CursorShape> durante;
    // The window's own handler is kept and called from the replacement. Without that the weight
    // would not be shown and the last check of the first reading would fail.
    const auto mostrar = form->VornBAL1->OnLePeso;
    form->VornBAL1->OnLePeso = [&](double Peso, QByteArray Resposta) {
        if (const QCursor* c = QApplication::overrideCursor()) durante = c->shape();
        mostrar(Peso, Resposta);
    };
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    LerPeso();
    EXPECT_EQ(durante, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Mostrado().peso, QStringLiteral("1.250"));

    // A read that raises gives the cursor back as well.
    form->VornBAL1->OnLePeso = [](double, QByteArray) { throw std::runtime_error("falha no tratador"); };
    LerPeso();
    EXPECT_EQ(erros, QStringList{QStringLiteral("falha no tratador")});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Janela, LongReplyIsCutAfterAWholeLineAndShownWholeInTheToolTip) {
    TVornTextoResposta* r = form->sttResposta;
    EXPECT_EQ(r->geometry(), QRect(208, 152, 233, 32));
    EXPECT_TRUE(r->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_FALSE(r->focusPolicy() & Qt::TabFocus); // no new stop in the tab order

    // Toledo 2090's two lines of 24 bytes each, and more: far beyond two label lines.
    const QByteArray longa = QByteArray::fromHex("02") + QByteArray(" 0012.50  0000.00 kg  ") +
                             QByteArray::fromHex("0d0a") + QByteArray("0000.00 0012.50 0000.00 kg") +
                             QByteArray::fromHex("0d0a03");
    // A blank in the reply gives two blanks here, the byte itself and the one that follows each
    // item. That is why three stand between #2 and the first 0.
    const QString inteira = QStringLiteral("#2   0 0 1 2 . 5 0     0 0 0 0 . 0 0   k g     #13 #10 "
                                           "0 0 0 0 . 0 0   0 0 1 2 . 5 0   0 0 0 0 . 0 0   k g #13 #10 #3 ");
    // Calls the window's handler directly with a weight and a reply, so no scale or activation is
    // needed.
    form->VornBAL1LePeso(12.5, longa);

    const QString visto = r->text();
    ASSERT_TRUE(visto.endsWith(QStringLiteral("…"))) << visto.toStdString();
    const QString parte = visto.chopped(1);
    EXPECT_TRUE(inteira.startsWith(parte)) << visto.toStdString();
    // Each item ends with a blank, so a cut that ends with one lies between two items. A cut in
    // the middle of #13 could leave #1, which would read as a different byte.
    EXPECT_TRUE(parte.endsWith(QLatin1Char(' '))) << "cut inside an item: " << visto.toStdString();
    // What shows fits the label's lines as the label itself lays them out; the whole would not.
    EXPECT_LE(r->heightForWidth(r->width()), r->height());
    EXPECT_GT(r->heightForWidth(r->width()), r->fontMetrics().lineSpacing()); // more than one line
    // A second label with the same font and word wrap measures the uncut text at the same width.
    // It proves that the reply really did not fit and that the cut was needed.
    QLabel medida;
    medida.setFont(r->font());
    medida.setWordWrap(true);
    medida.setText(inteira);
    EXPECT_GT(medida.heightForWidth(r->width()), r->height());

    // The tool tip is rich text, so it is turned back into plain text before comparing. Every
    // blank has to survive the trip, since runs of blanks are part of the reply.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(r->toolTip()).toPlainText(), inteira);

    // A short reply shows whole.
    form->VornBAL1LePeso(1.25, Peso1250);
    EXPECT_EQ(r->text(), QStringLiteral("#2 0 0 1 2 5 0 #13 "));
    EXPECT_EQ(QTextDocumentFragment::fromHtml(r->toolTip()).toPlainText(), r->text());
}

TEST_F(Janela, WindowSizeIsFixed) {
    const QSize tamanho(452, 336 + form->StatusBar1->height());
    EXPECT_EQ(form->size(), tamanho);
    EXPECT_EQ(form->minimumSize(), tamanho);
    EXPECT_EQ(form->maximumSize(), tamanho);
    // Equal minimum and maximum sizes make Qt hold the window at that size, so this request has no
    // effect.
    form->resize(300, 200);
    EXPECT_EQ(form->size(), tamanho);
}

TEST_F(Janela, FocusGoesToLerPesoAfterAtivarAndToAtivarAfterDesativar) {
    TBalancaPty balanca;
    Ativar(balNenhum, balanca.Caminho());
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    // The click disables btnConectar itself, so the focus has to move to a button that works in
    // the new state. The same holds in the other direction after btnDesconectar.
    EXPECT_EQ(form->focusWidget(), form->btnLerPeso);
    Clicar(form->btnDesconectar);
    EXPECT_EQ(form->focusWidget(), form->btnConectar);
}

TEST_F(Janela, ErrorBoxKeepsTheMessageUnderTheCaptionAndThePort) {
    const QString porta = PortaSerialAusente();
    Ativar(balNenhum, porta);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_EQ(form->TituloDasMensagens(), Legenda + " — " + porta);

    // The real box, as the application shows it.
    Aplicacao()->MostrarErro = TVornAplicacao::CaixaDeErro;
    RespostaCaixa caixa(QMessageBox::Ok);
    Clicar(form->btnConectar);
    EXPECT_EQ(caixa.vistas, 1);
    EXPECT_EQ(caixa.titulo, Legenda + " — " + porta);
    EXPECT_EQ(caixa.texto, erros[0]);
    EsperarEstado(false);
}

TEST_F(Janela, FileWithDataIsUsedAsAPortOnlyWhenTheOperatorSaysSo) {
    // The same file goes through three stages, and their order matters: refused with its data
    // intact, accepted and emptied, then used again while empty. Each stage relies on the state
    // the one before it left.
    const QString arquivo = pasta.filePath(QStringLiteral("pesos.txt"));
    {
        // The inner block closes the file, so the data is on disk before the window looks at it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("dados do operador\n");
    }

    {
        RespostaCaixa nao(QMessageBox::No);
        Ativar(balNenhum, arquivo);
        EXPECT_EQ(nao.vistas, 1);
        EXPECT_EQ(nao.titulo, Legenda + " — " + arquivo);
        EXPECT_TRUE(nao.texto.contains(arquivo)) << nao.texto.toStdString();
    }
    EsperarEstado(false);
    EXPECT_EQ(LerArquivo(arquivo), QByteArray("dados do operador\n"));
    EXPECT_EQ(form->VornBAL1->Porta(), QStringLiteral("COM1")); // nothing was set
    EXPECT_TRUE(erros.isEmpty());

    {
        RespostaCaixa sim(QMessageBox::Yes);
        // A second click is enough, because the refusal left the path and the model on screen.
        Clicar(form->btnConectar);
        EXPECT_EQ(sim.vistas, 1);
    }
    EsperarEstado(true);
    EXPECT_EQ(LerArquivo(arquivo), QByteArray()); // started anew, as a file port is
    Clicar(form->btnDesconectar);

    // An empty or missing file holds nothing to lose: no question.
    for (const QString& nome : {arquivo, pasta.filePath(QStringLiteral("novo.txt"))}) {
        // Set to answer No on purpose: if a question did appear, the window would stay idle and
        // the check of the connected state would fail as well, instead of the test hanging.
        RespostaCaixa nenhuma(QMessageBox::No);
        Ativar(balNenhum, nome);
        // Three periods of the 10 ms timer, so that a box opened without blocking the click would
        // also be noticed before vistas is checked.
        QTest::qWait(30);
        EXPECT_EQ(nenhuma.vistas, 0) << nome.toStdString();
        EsperarEstado(true);
        Clicar(form->btnDesconectar);
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Janela, HookAndEmptyPortsAreRefusedWithAMessage) {
    const QString vazia = QStringLiteral(
        "Informe a porta da balança em \"Porta Serial\", por exemplo /dev/ttyUSB0, COM1 ou TCP:host:4001.");
    // Blanks alone count as no port. The hook names are caught in upper and lower case, with or
    // without a number, and the message quotes the name as it was typed.
    const std::pair<const char*, QString> casos[] = {
        {"", vazia},
        {"   ", vazia},
        {"USB0", QStringLiteral("A porta \"USB0\" é de gancho de aplicação (hook), que esta janela não usa. "
                                "Informe a porta da balança, por exemplo /dev/ttyUSB0.")},
        {"usb", QStringLiteral("A porta \"usb\" é de gancho de aplicação (hook), que esta janela não usa. "
                               "Informe a porta da balança, por exemplo /dev/ttyUSB0.")},
        {"DLL", QStringLiteral("A porta \"DLL\" é de gancho de aplicação (hook), que esta janela não usa. "
                               "Informe a porta da balança, por exemplo /dev/ttyUSB0.")},
        {"SB", QStringLiteral("A porta \"SB\" é de gancho de aplicação (hook), que esta janela não usa. "
                              "Informe a porta da balança, por exemplo /dev/ttyUSB0.")},
        {"B|D", QStringLiteral("A porta \"B|D\" é de gancho de aplicação (hook), que esta janela não usa. "
                               "Informe a porta da balança, por exemplo /dev/ttyUSB0.")},
    };
    for (const auto& [porta, mensagem] : casos) {
        // The cases share one window and one list, so the message of the previous case has to go
        // before the next click.
        erros.clear();
        Ativar(balToledo, QLatin1String(porta));
        EXPECT_EQ(erros, QStringList{mensagem}) << porta;
        EsperarEstado(false);
        // The refusal comes before anything is handed to the component: neither the port nor
        // balToledo, selected by Ativar(), has arrived there.
        EXPECT_EQ(form->VornBAL1->Porta(), QStringLiteral("COM1")) << porta;
        EXPECT_EQ(form->VornBAL1->Modelo(), balNenhum) << porta;
    }
}

TEST_F(Janela, LogButtonShowsTheLogsPathAndSaysWhenItCannotOpenIt) {
    // The tool tip gives the full path and follows the edit box, without a click or an activation
    // in between.
    EXPECT_EQ(form->SbArqLog->toolTip(), QDir::current().absoluteFilePath(QStringLiteral("BalLog.txt")));
    form->edLog->setText(ArqLog());
    EXPECT_EQ(form->SbArqLog->toolTip(), ArqLog());

    // Nothing has been activated yet, so the log has not been written, and the click has to say so
    // instead of trying to open it.
    Clicar(form->SbArqLog);
    EXPECT_EQ(erros, QStringList{"O arquivo de log \"" + ArqLog() + "\" ainda não existe."});

    // A desktop without any program for text files.
    TBalancaPty balanca;
    Ativar(balNenhum, balanca.Caminho());
    // The activation has created the log. Without this check the second click might merely repeat
    // the message about a missing file.
    ASSERT_TRUE(QFile::exists(ArqLog()));
    {
        // Lives just for this one click, inside its own block, so the desktop without programs
        // does not extend to the rest of the test.
        const TDesktopPrivado semProgramas;
        erros.clear();
        Clicar(form->SbArqLog);
    }
    EXPECT_EQ(erros, QStringList{"Nenhum programa desta área de trabalho abre \"" + ArqLog() +
                                 "\". Abra-o com um editor de texto."});
}

} // namespace
