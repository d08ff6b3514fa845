// Faults of raw printer ports: a queue removed between activation and send, and a
// print server that never answers.
#include "ApoioFalhas.h"
#include "CupsPrivado.h"
#include "MensagemDoErro.h"
#include "ServidorTcp.h"
#include "VornDevice.h"
#include "VornErros.h"
#include "VornImpressora.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

// A raw printer queue removed between activation and send: the send reports the
// printer as not found, and works again once the queue is back.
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
    EXPECT_EQ(MensagemDoErro([&] { device.EnviaString("ETIQUETA\n"); }),
              QStringLiteral("Impressora não encontrada [Balcao]"));
    EXPECT_TRUE(device.Ativo());

    ASSERT_EQ(cups.CriarFila(QStringLiteral("Balcao"), impressora.Porta()), QString());
    device.EnviaString("ETIQUETA\n");
    EXPECT_TRUE(impressora.EsperarRecebido(9, 10000));
    EXPECT_EQ(impressora.Recebido(), QByteArray("ETIQUETA\n"));
    device.Desativar();
}

namespace {
// Points the CUPS client of this process at `servidor` for the life of the object.
class TServidorCupsDeTeste {
public:
    explicit TServidorCupsDeTeste(const QByteArray& servidor) {
        if (const char* anterior = std::getenv("CUPS_SERVER")) fAnterior = anterior;
        ::setenv("CUPS_SERVER", servidor.constData(), 1);
        cupsSetServer(servidor.constData());
    }
    ~TServidorCupsDeTeste() {
        if (fAnterior)
            ::setenv("CUPS_SERVER", fAnterior->constData(), 1);
        else
            ::unsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }

private:
    std::optional<QByteArray> fAnterior;
};

} // namespace

// A print server that accepts connections and never answers: naming a port never asks
// it, a name no queue can have is not found without asking, and a printer lookup
// gives up within seconds (it took about a minute).
TEST(FalhaImpressora, APrintServerThatNeverAnswersCostsSecondsNotAMinute) {
    TServidorTcp mudo; // accepts, reads, never answers
    const TServidorCupsDeTeste cups(QByteArray("127.0.0.1:") + QByteArray::number(mudo.Porta()));

    const struct {
        const char* porta;
        TVornDeviceType tipo;
    } nomes[] = {
        {"dados/pesos.csv", dtFile},   {"notas.txt", dtFile},    {"FILE:saida.prn", dtFile},
        {"\\\\SRV\\balcao", dtFile},   {"COM1", dtSerial},       {"LPT1", dtParallel},
        {"TCP:127.0.0.1:4001", dtTCP}, {"/dev/ttyS0", dtSerial}, {"Balcao", dtRawPrinter},
    };
    for (const auto& n : nomes) {
        TVornDevice device;
        device.SetPorta(QString::fromLatin1(n.porta));
        EXPECT_EQ(device.DeviceType(), n.tipo) << n.porta;
    }
    for (const char* porta : {"Minha Impressora", "RAW:a/b", "RAW:", "RAW:x#1"}) {
        TVornDevice device;
        device.SetPorta(QString::fromLatin1(porta));
        ASSERT_EQ(device.DeviceType(), dtRawPrinter) << porta;
        EXPECT_EQ(MensagemDoErro([&] { device.Ativar(); }),
                  QStringLiteral("Impressora não encontrada [%1]").arg(NomeImpressora(porta)));
        EXPECT_THROW(device.EnviaString("x"), EVornErro);
    }
    EXPECT_EQ(mudo.Conexoes(), 0);

    // One lookup at activation, one at a send: each ends in seconds.
    const struct {
        const char* porta;
        bool ativar;
        QString erro;
    } impressoras[] = {
        {"Balcao", true, QStringLiteral("Impressora não encontrada [Balcao]")},
        {"*", false, QStringLiteral("Erro Nenhuma impressora Padrão foi detectada")},
    };
    for (const auto& i : impressoras) {
        SCOPED_TRACE(i.porta);
        TVornDevice device;
        device.SetPorta(QString::fromLatin1(i.porta));
        TCronometro espera;
        EXPECT_EQ(MensagemDoErro([&] { i.ativar ? device.Ativar() : device.EnviaString("ETIQUETA\n"); }),
                  i.erro);
        EXPECT_LT(espera.Ms(), 10000);
    }
    EXPECT_GE(mudo.Conexoes(), 1);
}
