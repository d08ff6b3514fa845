// A communication log that cannot be written (a full disk, a folder that does not
// exist, a FIFO nobody reads) loses its lines: the reading goes on at once and gives
// the right weight.
#include "BalancaPty.h"
#include "VornBAL.h"
#include "VornDevice.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(FalhaLog, UnwritableLogLeavesTheReadingIntact) {
    QTemporaryDir pasta;
    const QString fifo = pasta.filePath(QStringLiteral("balanca.log"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        const char* nome;
        QString arquivo;
    } casos[] = {
        {"full disk", QStringLiteral("/dev/full")},
        {"missing folder", QStringLiteral("/nao/existe/vornbal/balanca.log")},
        {"FIFO without a reader", fifo},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TBalancaPty balanca;
        balanca.Responder('\x05', {QByteArray("\x02"
                                              "001250\r")});
        TVornBAL bal;
        bal.SetModelo(balToledo);
        bal.SetPorta(balanca.Caminho());
        bal.SetArqLOG(caso.arquivo);
        ASSERT_NO_THROW(bal.Ativar());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(bal.LePeso(2000), 1.25);
            EXPECT_EQ(bal.UltimaResposta(), QByteArray("\x02"
                                                       "001250\r"));
        }
        bal.Desativar();
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/nao/existe")));
}
