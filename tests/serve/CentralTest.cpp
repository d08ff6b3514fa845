// The hub's answer to a request for a fresh reading, from its admission to its end,
// with real workers on pseudo-terminals: a scale that answers, one that stays silent,
// and one whose port is not there.
#include "BalancaPty.h"
#include "Eventos.h"
#include "VornCentral.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using TFim = TVornCentral::TFim;
constexpr char Enq = '\x05';
// Filizola's frame for 12.5 kg: the weight in grams, six digits between STX and ETX.
const QByteArray Doze5 = QByteArray::fromHex("02303132353030") + '\x03';
constexpr int LimiteMs = 10000;

struct TResposta {
    std::optional<TFim> Fim;
    TVornLeitura Leitura;
    int Vezes = 0; // how many times the hub answered
};

TVornConfigBalanca Balanca(const QString& id, const QString& porta) {
    TVornConfigBalanca c;
    c.Id = id;
    c.Modelo = balFilizola;
    c.Porta = porta;
    return c;
}

class Central : public ::testing::Test {
protected:
    Central()
        : central({Balanca(QStringLiteral("viva"), viva.Caminho()),
                   Balanca(QStringLiteral("muda"), muda.Caminho()),
                   Balanca(QStringLiteral("ausente"), QStringLiteral("/dev/vornbal-no-such-port"))}) {
        viva.Responder(Enq, {Doze5});
    }

    // Starts the workers and waits until each has tried its port.
    void Iniciar() {
        central.Iniciar();
        ASSERT_TRUE(RodarEventos(LimiteMs, [&] {
            for (const QString& id : central.Ids())
                if (central.Estado(id)->Estado == TVornEstadoBalanca::Aguardando) return false;
            return true;
        }));
    }

    // Asks for a reading; the answer is filled in when it comes.  `numero` says whether
    // the request was accepted.
    std::shared_ptr<TResposta> Pedir(const QString& id, int tempoMs,
                                     std::optional<quint64>* numero = nullptr) {
        auto r = std::make_shared<TResposta>();
        const std::optional<quint64> n =
            central.PedirLeitura(id, tempoMs, false, [r](TFim fim, const TVornLeitura& l) {
                r->Fim = fim;
                r->Leitura = l;
                ++r->Vezes;
            });
        if (numero) *numero = n;
        return r;
    }
    static bool Esperar(const std::shared_ptr<TResposta>& r) {
        return RodarEventos(LimiteMs, [&] { return r->Fim.has_value(); });
    }

    TBalancaPty viva;
    TBalancaPty muda;
    TVornCentral central;
};

TEST_F(Central, BeforeAWorkerHasTriedItsPortTheScaleIsOffline) {
    std::optional<quint64> numero;
    const auto r = Pedir(QStringLiteral("viva"), 1000, &numero);
    EXPECT_FALSE(numero);
    EXPECT_EQ(r->Fim, TFim::Offline);
}

// Refusals are answered before PedirLeitura returns, and are never numbered.
TEST_F(Central, EachScaleGetsItsAnswer) {
    Iniciar();
    const struct {
        const char* id;
        TFim fim;
        bool aceito;
    } casos[] = {
        {"nenhuma", TFim::Desconhecida, false},
        {"ausente", TFim::Offline, false},
        {"viva", TFim::Lida, true},
    };
    for (const auto& c : casos) {
        std::optional<quint64> numero;
        const auto r = Pedir(QLatin1String(c.id), 2000, &numero);
        EXPECT_EQ(numero.has_value(), c.aceito) << c.id;
        EXPECT_EQ(r->Fim.has_value(), !c.aceito) << c.id << ": answered at once only when refused";
        ASSERT_TRUE(Esperar(r)) << c.id;
        EXPECT_EQ(r->Fim, c.fim) << c.id;
        EXPECT_EQ(r->Vezes, 1) << c.id;
    }
    const auto lida = Pedir(QStringLiteral("viva"), 2000);
    ASSERT_TRUE(Esperar(lida));
    EXPECT_EQ(lida->Leitura.Estado, TVornEstadoLeitura::Estavel);
    EXPECT_DOUBLE_EQ(lida->Leitura.Peso().value_or(0), 12.5);
}

// Eight requests on a silent scale: one at the scale, seven queued; the ninth is
// refused.  The queued ones end at their time-out, the one at the scale with what the
// scale gave (nothing: a reading with status error).
TEST_F(Central, ABusyScaleRefusesTheNinthAndQueuedRequestsEndAtTheirTimeout) {
    Iniciar();
    QList<std::shared_ptr<TResposta>> aceitos{Pedir(QStringLiteral("muda"), 1500)};
    for (int i = 1; i < TVornCentral::MaximoEsperando; ++i)
        aceitos << Pedir(QStringLiteral("muda"), 300);
    EXPECT_EQ(central.Estado(QStringLiteral("muda"))->Esperando, TVornCentral::MaximoEsperando);
    std::optional<quint64> numero;
    const auto nona = Pedir(QStringLiteral("muda"), 300, &numero);
    EXPECT_FALSE(numero);
    EXPECT_EQ(nona->Fim, TFim::Ocupada);

    for (const auto& r : aceitos)
        ASSERT_TRUE(Esperar(r));
    EXPECT_EQ(aceitos.first()->Fim, TFim::Lida);
    EXPECT_EQ(aceitos.first()->Leitura.Estado, TVornEstadoLeitura::Erro);
    for (qsizetype i = 1; i < aceitos.size(); ++i)
        EXPECT_EQ(aceitos[i]->Fim, TFim::Prazo) << i;
    EXPECT_EQ(central.Estado(QStringLiteral("muda"))->Esperando, 0);
}

TEST_F(Central, AScaleLostDuringTheExchangeEndsItOffline) {
    Iniciar();
    const auto r = Pedir(QStringLiteral("muda"), 5000);
    ASSERT_TRUE(muda.EsperarRecebido(1, LimiteMs)) << "the request never reached the scale";
    muda.Desligar();
    ASSERT_TRUE(Esperar(r));
    EXPECT_EQ(r->Fim, TFim::Offline);
    EXPECT_EQ(r->Leitura.Estado, TVornEstadoLeitura::Offline);
}

TEST_F(Central, StoppingAnswersEveryWaitingRequestAndRefusesNewOnes) {
    Iniciar();
    const auto naBalanca = Pedir(QStringLiteral("muda"), 5000);
    const auto naFila = Pedir(QStringLiteral("muda"), 5000);
    central.Encerrar();
    EXPECT_EQ(naBalanca->Fim, TFim::Parada);
    EXPECT_EQ(naFila->Fim, TFim::Parada);
    std::optional<quint64> numero;
    EXPECT_EQ(Pedir(QStringLiteral("viva"), 1000, &numero)->Fim, TFim::Parada);
    EXPECT_FALSE(numero);
    RodarEventos(200);
    EXPECT_EQ(naBalanca->Vezes, 1);
    EXPECT_EQ(naFila->Vezes, 1);
}

// A scale in monitor mode sends by itself: a request never writes to it.  Every request
// waiting is answered by the first frame read after its arrival (with `estavel`, the
// first stable one), all sharing that record; at most eight wait; one that no frame
// answers ends at its time-out.
TEST(CentralMonitor, RequestsWaitForTheScalesOwnFramesAndShareThem) {
    TBalancaPty balanca;
    TVornConfigBalanca config = Balanca(QStringLiteral("fluxo"), balanca.Caminho());
    config.Modo = TVornModoLeitura::Monitor;
    TVornCentral central({config});
    central.Iniciar();
    ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return central.Estado(config.Id)->Online(); }));
    const auto pedir = [&](int tempoMs, bool estavel, std::optional<quint64>* numero = nullptr) {
        auto r = std::make_shared<TResposta>();
        const auto n =
            central.PedirLeitura(config.Id, tempoMs, estavel, [r](TFim fim, const TVornLeitura& l) {
                r->Fim = fim;
                r->Leitura = l;
                ++r->Vezes;
            });
        if (numero) *numero = n;
        return r;
    };
    QList<std::shared_ptr<TResposta>> quaisquer, estaveis;
    for (int i = 0; i < TVornCentral::MaximoEsperando; ++i)
        (i % 2 ? estaveis : quaisquer) << pedir(LimiteMs, i % 2 == 1);
    std::optional<quint64> numero;
    EXPECT_EQ(pedir(LimiteMs, false, &numero)->Fim, TFim::Ocupada);
    EXPECT_FALSE(numero);
    RodarEventos(300);
    for (const auto& r : quaisquer + estaveis)
        EXPECT_FALSE(r->Fim) << "answered before any frame came";

    balanca.Enviar(QByteArray::fromHex("024949494949") + '\x03'); // unstable
    ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return quaisquer.last()->Fim.has_value(); }));
    const quint64 seq = quaisquer.first()->Leitura.Seq;
    for (const auto& r : quaisquer) {
        EXPECT_EQ(r->Fim, TFim::Lida);
        EXPECT_EQ(r->Leitura.Estado, TVornEstadoLeitura::Instavel);
        EXPECT_EQ(r->Leitura.Seq, seq);
    }
    RodarEventos(100);
    for (const auto& r : estaveis)
        EXPECT_FALSE(r->Fim) << "a stable request answered by an unstable frame";

    balanca.Enviar(Doze5 + Doze5);
    ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return estaveis.last()->Fim.has_value(); }));
    for (const auto& r : estaveis) {
        EXPECT_EQ(r->Fim, TFim::Lida);
        EXPECT_DOUBLE_EQ(r->Leitura.Codigo, 12.5);
        EXPECT_EQ(r->Leitura.Seq, seq + 1); // the first stable frame, not the one after it
    }
    for (const auto& r : quaisquer + estaveis)
        EXPECT_EQ(r->Vezes, 1);

    const auto semQuadro = pedir(300, false);
    ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return semQuadro->Fim.has_value(); }));
    EXPECT_EQ(semQuadro->Fim, TFim::Prazo);
    EXPECT_EQ(central.Estado(config.Id)->Leituras, 3u);
    EXPECT_EQ(balanca.Recebido(), QByteArray());
    central.Encerrar();
}

} // namespace
