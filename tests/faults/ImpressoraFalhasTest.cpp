// A raw printer queue removed between activation and send: the send reports the
// printer as not found, and works again once the queue is back.
#include "CupsPrivado.h"
#include "ServidorTcp.h"
#include "VornDevice.h"
#include "VornErros.h"

#include <gtest/gtest.h>

TEST(FalhaImpressora, QueueRemovedAfterActivationIsNotFoundAtSend) {
    TCupsPrivado cups;
    EXIGIR_PARTE_REAL(cups.Pronto(), QStringLiteral("private cupsd unavailable: ") + cups.Motivo());
    TServidorTcp impressora;
    ASSERT_EQ(cups.CriarFila(QStringLiteral("Balcao"), impressora.Porta()), QString());
    TVornDevice device;
    device.SetPorta(QStringLiteral("RAW:Balcao"));
    ASSERT_EQ(device.DeviceType(), dtRawPrinter);
    device.Ativar();

    ASSERT_EQ(cups.RemoverFila(QStringLiteral("Balcao")), QString());
    try {
        device.EnviaString("ETIQUETA\n");
        ADD_FAILURE() << "the send to a removed queue succeeded";
    } catch (const EVornErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Impressora não encontrada [Balcao]"));
    }
    EXPECT_TRUE(device.Ativo());

    ASSERT_EQ(cups.CriarFila(QStringLiteral("Balcao"), impressora.Porta()), QString());
    device.EnviaString("ETIQUETA\n");
    EXPECT_TRUE(impressora.EsperarRecebido(9, 10000));
    EXPECT_EQ(impressora.Recebido(), QByteArray("ETIQUETA\n"));
    device.Desativar();
}
