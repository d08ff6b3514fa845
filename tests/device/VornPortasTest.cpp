// The port kind each form of port name selects, rule order included; the name a port
// stores; and what the file system adds to both.
#include "VornPortas.h"

#include "BalancaPty.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

TEST(DeduzirTipoPorta, NameTable) {
    const QStringList impressoras = {"Balcao Termica", "Etiquetas"};
    const struct {
        const char* nome;
        TVornDeviceType tipo;
    } casos[] = {
        {"*", dtRawPrinter},
        {"**", dtRawPrinter},
        {"tcp:pesagem:4001", dtTCP},
        {"TCP:printer.txt", dtTCP}, // TCP before the .TXT rule
        {"RAW:Balcao", dtRawPrinter},
        {"raw:*", dtRawPrinter},
        {"saida.txt", dtFile},
        {"SAIDA.TXT", dtFile},
        {"FILE:saida.prn", dtFile},
        {"file:/tmp/x", dtFile},
        {"COM1.TXT", dtFile}, // .TXT before COM
        {"LPT1.txt", dtFile},
        {"lpt1", dtParallel},
        {"LPT2", dtParallel},
        {"com10", dtSerial},
        {"COM1", dtSerial},
        {"\\\\.\\COM10", dtSerial},
        {"/dev/ttyUSB0", dtFile}, // a path: /dev/ is the Linux device rule's (TipoDaPorta)
        {"/tmp/ttyV0", dtFile},   // unless it resolves to a character device
        {"USB", dtHook},
        {"usb2", dtHook},
        {"dll", dtHook},
        {"DLLBalanca", dtHook},
        {"U", dtHook},
        {"SB", dtHook},
        {"B|D", dtHook},
        {"|", dtHook},
        {"UD", dtRawPrinter}, // not a piece of "USB|DLL"
        {"Etiquetas", dtRawPrinter},
        {"balcao termica", dtRawPrinter}, // printer list ignores case
        {"relatorio\\saida", dtFile},
        {"relatorio/saida", dtFile},
        {"Minha Impressora", dtRawPrinter},
        {"", dtRawPrinter},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(DeduzirTipoPorta(QString::fromLatin1(caso.nome), impressoras), caso.tipo);
    }
}

TEST(DeduzirTipoPorta, ThePrinterListComesBeforeThePath) {
    EXPECT_EQ(DeduzirTipoPorta("\\\\SRV\\Etiquetas", {}), dtFile);
    EXPECT_EQ(DeduzirTipoPorta("\\\\SRV\\Etiquetas", {"\\\\srv\\etiquetas"}), dtRawPrinter);
    // The hook rule still comes first.
    EXPECT_EQ(DeduzirTipoPorta("USB", {"USB"}), dtHook);
}

TEST(DeduzirTipoPorta, ACharacterDeviceIsSerialWhereTheComRuleStands) {
    const struct {
        const char* nome;
        TVornDeviceType tipo;
    } casos[] = {
        {"/tmp/ttyV0", dtSerial}, {"ttyV0", dtSerial},   {"/dev/serial/by-id/x", dtSerial},
        {"USB", dtSerial},        {"saida.txt", dtFile}, {"FILE:/tmp/ttyV0", dtFile},
        {"LPT0", dtParallel},     {"TCP:x:1", dtTCP},    {"RAW:x", dtRawPrinter},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(DeduzirTipoPorta(QString::fromLatin1(caso.nome), {}, true), caso.tipo) << caso.nome;
}

// On Linux a name under /dev/ is serial by its name alone, where the COM rule stands,
// whether or not the device is there.
TEST(TipoDaPorta, ANameUnderDevIsSerialWhereTheComRuleStands) {
    const struct {
        const char* nome;
        TVornDeviceType tipo;
    } casos[] = {
        {"/dev/ttyUSB0", dtSerial},
        {"/dev/pts/3", dtSerial},
        {"/dev/vornbal-no-such-port", dtSerial}, // missing: a port that cannot open
        {"/dev/ttyS0.txt", dtFile},              // the .TXT rule comes first
        {"FILE:/dev/ttyS0", dtFile},
        {"TCP:/dev/ttyS0", dtTCP},
        {"/DEV/ttyS0", dtFile}, // Linux paths keep their case
        {"dev/ttyS0", dtFile},
        {"/devices/x", dtFile},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(TipoDaPorta(QString::fromLatin1(caso.nome)), caso.tipo);
    }
}

TEST(NomeDaPorta, OnlyCOMnAndLPTnAreUpperCased) {
    const struct {
        const char* nome;
        const char* guardado;
    } casos[] = {
        {"com1", "COM1"},
        {"Lpt2", "LPT2"},
        {"cOm10", "COM10"},
        {"lpt0", "LPT0"},
        {"COM", "COM"},
        {"comx", "comx"},
        {"comanda.txt", "comanda.txt"},
        {"lpt1.txt", "lpt1.txt"},
        {"compras/saida.txt", "compras/saida.txt"},
        {"com1 ", "com1 "},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(NomeDaPorta(QString::fromLatin1(caso.nome)), QLatin1String(caso.guardado)) << caso.nome;
}

// What a caller asks before activating: would a regular file that holds data be
// replaced?  Real files, links and a terminal in a temporary folder.
TEST(PortaSubstituiArquivoComDados, OnlyForAnExistingNonEmptyRegularFile) {
    QTemporaryDir pasta;
    const auto em = [&](const char* nome) { return pasta.filePath(QString::fromLatin1(nome)); };
    const auto escrever = [](const QString& caminho, const QByteArray& dados) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
    };
    escrever(em("dados.csv"), "1;2;3\n");
    escrever(em("vazio.txt"), {});
    escrever(em("LPT0"), "x");
    ASSERT_EQ(::symlink(QFile::encodeName(em("dados.csv")).constData(),
                        QFile::encodeName(em("link.txt")).constData()),
              0);
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("pasta")));
    TBalancaPty terminal;
    ASSERT_EQ(::symlink(QFile::encodeName(terminal.Caminho()).constData(),
                        QFile::encodeName(em("ttyV0")).constData()),
              0);

    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(pasta.path()));
    const struct {
        QString porta;
        bool substitui;
    } casos[] = {
        {em("dados.csv"), true},
        {"FILE:" + em("dados.csv"), true},
        {QStringLiteral("dados.csv"), false}, // no "/": a printer name
        {QStringLiteral("FILE:dados.csv"), true},
        {QStringLiteral("lpt0"), true}, // the parallel port name LPT0 is that file
        {em("vazio.txt"), false},
        {em("novo.txt"), false},
        {em("link.txt"), false}, // refused at activation, never replaced
        {em("pasta"), false},
        {em("ttyV0"), false}, // a serial port
        {QStringLiteral("TCP:127.0.0.1:4001"), false},
        {QStringLiteral("COM1"), false},
        {QStringLiteral("LPT1"), false},
        {QString(), false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(PortaSubstituiArquivoComDados(caso.porta), caso.substitui) << caso.porta.toStdString();
    QDir::setCurrent(antes);

    EXPECT_EQ(TipoDaPorta(em("ttyV0")), dtSerial);
    EXPECT_EQ(TipoDaPorta(em("dados.csv")), dtFile);
    EXPECT_EQ(TipoDaPorta(em("ttyV0.txt")), dtFile); // the .TXT rule comes first
}
