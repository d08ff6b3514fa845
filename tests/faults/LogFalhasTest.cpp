// A communication log that cannot be written (a full disk, a folder that does not
// exist) loses its lines silently: the reading goes on and gives the right weight.
#include "BalancaPty.h"
#include "VornBAL.h"
#include "VornDevice.h"

#include <QFileInfo>
#include <gtest/gtest.h>

TEST(FalhaLog, UnwritableLogLeavesTheReadingIntact) {
    const struct {
        const char* nome;
        QString arquivo;
    } casos[] = {
        {"full disk", QStringLiteral("/dev/full")},
        {"missing folder", QStringLiteral("/nao/existe/vornbal/balanca.log")},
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
