// A stream read through the component's port: every complete frame its own reading,
// in order, whatever the writes that brought it, logged as the model's own read logs.
#include "VornFluxo.h"
#include "ComponentePty.h"
#include "FluxoDosModelos.h"
#include "VornBALClass.h"

#include <gtest/gtest.h>

namespace {

using E = TVornEstadoLeitura;

// The component of `m` on a pseudo-terminal, active, with the field it is told.
struct TFluxoNaPty : TComponenteNaPty<> {
    explicit TFluxoNaPty(const TQuadroDoModelo& m) {
        Preparar(m.modelo);
        if (m.posIni) bal.SetPosIni(m.posIni);
        if (m.posFim) bal.SetPosFim(m.posFim);
    }
    // Writes `bytes` and reads what arrived once all of it has.
    std::optional<QList<TVornLeitura>> Chegar(const QByteArray& bytes) {
        balanca.Enviar(bytes);
        EXPECT_TRUE(Aguardando(int(bytes.size())));
        return fluxo.Ler(QStringLiteral("s1"), seq);
    }
    TVornFluxo fluxo{bal};
    quint64 seq = 0;
};

TEST(Stream, EveryCompleteFrameOfEachModelIsOneReadingInOrder) {
    ASSERT_EQ(QuadrosDosModelos().size(), size_t(QuantidadeModelos));
    for (const TQuadroDoModelo& m : QuadrosDosModelos()) {
        for (const TChegadas& c : ChegadasDoModelo(m)) {
            SCOPED_TRACE(NomeModelo(m.modelo).toStdString() + ": " + c.nome);
            TFluxoNaPty p(m);
            QList<TVornLeitura> leituras;
            for (const QByteArray& escrita : c.escritas)
                if (const auto novas = p.Chegar(escrita)) leituras += *novas;
            ASSERT_EQ(leituras.size(), c.leituras.size());
            for (qsizetype i = 0; i < leituras.size(); ++i) {
                const TVornLeitura& l = leituras[i];
                EXPECT_EQ(l.Balanca, QStringLiteral("s1"));
                EXPECT_EQ(l.Seq, quint64(i + 1));
                if (const std::optional<double> peso = c.leituras[i]) {
                    EXPECT_EQ(l.Estado, E::Estavel) << i;
                    EXPECT_DOUBLE_EQ(l.Codigo, *peso) << i;
                    EXPECT_TRUE(l.Resposta.endsWith(m.quadro)) << i; // noise before a first line is its own
                } else {
                    EXPECT_EQ(l.Estado, E::Erro) << i;
                    EXPECT_EQ(l.Detalhe, QStringLiteral("unrecognised reply")) << i;
                }
            }
            EXPECT_EQ(p.balanca.Recebido(), QByteArray()); // nothing is ever asked
        }
    }
}

TEST(Stream, NothingArrivedIsNoReadingAndAnIncompleteFrameWaits) {
    const TQuadroDoModelo& filizola = QuadrosDosModelos()[balFilizola];
    TFluxoNaPty p(filizola);
    EXPECT_EQ(p.fluxo.Ler(QStringLiteral("s1"), p.seq), std::nullopt);
    const auto parte = p.Chegar(filizola.quadro.left(3));
    ASSERT_TRUE(parte);
    EXPECT_TRUE(parte->isEmpty());
    // The port opened again starts afresh: the old part is no frame's start.
    p.fluxo.Reiniciar();
    const auto depois = p.Chegar(filizola.quadro.mid(3) + filizola.quadro);
    ASSERT_TRUE(depois);
    ASSERT_EQ(depois->size(), 2);
    EXPECT_EQ(depois->at(0).Estado, E::Erro);
    EXPECT_DOUBLE_EQ(depois->at(1).Codigo, 1.25);
}

// The log of a frame from the stream is the log of the model's own read of it: its
// reply line, and its result line with what the model adds (Toledo's layout,
// Libratek's field).
TEST(Stream, EachFrameIsLoggedAsTheModelsOwnReadLogsIt) {
    for (const TQuadroDoModelo& m : QuadrosDosModelos()) {
        SCOPED_TRACE(NomeModelo(m.modelo).toStdString());
        TFluxoNaPty doFluxo(m);
        ASSERT_TRUE(doFluxo.Chegar(m.quadro));
        TFluxoNaPty lido(m);
        lido.balanca.Enviar(m.quadro);
        ASSERT_TRUE(lido.Aguardando(int(m.quadro.size())));
        lido.bal.BAL()->LeSerial(2000);
        EXPECT_EQ(doFluxo.Leitura(), lido.Leitura());
        ASSERT_FALSE(doFluxo.Leitura().isEmpty());
        const QByteArray resultado = doFluxo.Leitura().last();
        if (m.modelo == balToledo) {
            EXPECT_TRUE(resultado.endsWith(" - Protocolo: Protocolo B")) << resultado.toStdString();
        }
        if (m.modelo == balLibratek) {
            EXPECT_EQ(resultado, QByteArray("              UltimoPesoLido: 1.25 , Resposta: +001.2500"));
        }
    }
}

} // namespace
