// Parallel ports under Wine: LPT5 is the prefix's dosdevices/lpt5, which CTest links to
// a Linux file before this program starts, so that the file holds what the port got.
#include "Arquivo.h"
#include "VornDevice.h"
#include "VornErros.h"

#include <gtest/gtest.h>

TEST(ParalelaWindows, LptnWritesItsDeviceInBinaryByteForByte) {
    const QString alvo = QStringLiteral("Z:" VORNBAL_ALVO_LPT5);
    {
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << alvo.toStdString();
    }
    TVornDevice d;
    d.SetPorta("lpt5");
    EXPECT_EQ(d.Porta(), QStringLiteral("LPT5"));
    ASSERT_EQ(d.DeviceType(), dtParallel);
    d.Ativar(); // opened and closed: nothing written
    EXPECT_EQ(LerArquivo(alvo), QByteArray());

    QByteArray dados = "A\nB\r\nC\n\n";
    for (int i = 0; i < 256; ++i)
        dados += char(i);
    d.SetSendBytesCount(100); // in pieces, one after another
    d.EnviaString(dados);
    EXPECT_EQ(LerArquivo(alvo), dados);
    EXPECT_EQ(d.LeString(5000, 0, {}), QByteArray());
    EXPECT_EQ(d.BytesParaLer(), 0);
    d.Desativar();
}

TEST(ParalelaWindows, APortThatCannotBeOpenedFailsTheActivation) {
    TVornDevice d;
    d.SetPorta("LPT9"); // no such device in the prefix
    try {
        d.Ativar();
        ADD_FAILURE() << "a missing parallel port was activated";
    } catch (const EVornErro& e) {
        EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("Erro de E/S 2 em \\\\.\\LPT9: ")))
            << e.Mensagem().toStdString();
    }
    EXPECT_FALSE(d.Ativo());
}
