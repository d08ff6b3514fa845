// Libratek reads until a positive weight or the time-out.  Where every read fails or
// brings nothing at once (a hung-up line, a file port) the loop must not spin: a 3 s
// reading makes a few hundred tries at most, not 185,000 log lines and a full core.
#include "ApoioFalhas.h"
#include "BalancaPty.h"
#include "VornBAL.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FalhaLibratek, AReadThatFailsAtOnceIsNotRetriedInATightLoop) {
    constexpr int Prazo = 1500;
    QTemporaryDir pasta;
    const struct {
        const char* nome;
        bool arquivo;
        double peso;
    } casos[] = {
        {"hung-up line", false, -9},
        {"file port", true, 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString log = pasta.filePath(QString::fromLatin1(caso.nome) + ".log");
        TBalancaPty balanca;
        TVornBAL bal;
        bal.SetModelo(balLibratek);
        bal.SetPorta(caso.arquivo ? pasta.filePath(QStringLiteral("saida.txt")) : balanca.Caminho());
        bal.Ativar();
        bal.SetArqLOG(log);
        balanca.Desligar();

        TCronometro relogio;
        EXPECT_EQ(bal.LePeso(Prazo), caso.peso);
        EXPECT_GE(relogio.Ms(), Prazo - 100);
        EXPECT_LT(relogio.Ms(), Prazo + 5000);
        QFile arquivo(log);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        // Two lines a try, a try every 10 ms at the most.
        const qsizetype linhas = arquivo.readAll().count("\r\n");
        EXPECT_GT(linhas, 0);
        EXPECT_LE(linhas, 2 * Prazo / 10 + 10);
        bal.Desativar();
    }
}
