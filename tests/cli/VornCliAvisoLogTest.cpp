// A communication log that cannot be written: the readings go on, and vornbal says so
// once on standard error, however many lines were lost.
#include "ApoioCli.h"

#include <QFileInfo>
#include <QTemporaryDir>

TEST(VornbalLog, AnUnwritableLogIsReportedOnceAndTheReadingsGoOn) {
    QTemporaryDir pasta;
    TSimuladorCli sim({"--model", "balToledo", "--weight", "1.25"});
    const QString log = pasta.filePath(QStringLiteral("nao/existe/balanca.log"));
    const TResultadoCli r = Vornbal({"read", "--model", "balToledo", "--port", sim.Porta(), "--log", log,
                                     "--repeat", "3", "--decimal-separator", "."});
    EXPECT_EQ(r.saida, 0);
    ASSERT_EQ(r.Linhas().size(), 3) << r.out.toStdString();
    for (const QString& linha : r.Linhas())
        EXPECT_TRUE(linha.startsWith(QStringLiteral("1.250\t"))) << linha.toStdString();
    EXPECT_EQ(
        r.err,
        QStringLiteral("vornbal: warning: cannot write the log %1: No such file or directory\n").arg(log));

    // A log that can be written is written, without a word.
    const QString bom = pasta.filePath(QStringLiteral("balanca.log"));
    const TResultadoCli b = Vornbal({"read", "--model", "balToledo", "--port", sim.Porta(), "--log", bom});
    EXPECT_EQ(b.saida, 0);
    EXPECT_EQ(b.err, QString());
    EXPECT_TRUE(QFileInfo(bom).size() > 0);
}
