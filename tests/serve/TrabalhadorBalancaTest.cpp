// A scale's worker on a real pseudo-terminal reached through a link name, as a USB
// adapter is through its by-id name: missing at start, plugged in, replugged.  Every
// change of state is one signal with its detail, and a port that stays away is not
// announced again at each reopen.
#include "BalancaPty.h"
#include "Eventos.h"
#include "FluxoDosModelos.h"
#include "VornFalhaPorta.h"
#include "VornTrabalhadorBalanca.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace {

using TMudanca = std::pair<TVornEstadoBalanca, QString>;

// Points `link` at `alvo` in one step, as udev replaces a by-id link.
void Apontar(const QString& link, const QString& alvo) {
    const QString novo = link + QStringLiteral(".novo");
    ASSERT_TRUE(QFile::link(alvo, novo));
    ASSERT_EQ(::rename(QFile::encodeName(novo).constData(), QFile::encodeName(link).constData()), 0);
}

TEST(TrabalhadorBalanca, EachChangeOfThePortIsOneStateSignalWithItsDetail) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("usb-scale"));
    TVornConfigBalanca config;
    config.Modelo = balFilizola;
    config.Porta = link;
    TVornTrabalhadorBalanca trabalhador(config);
    QList<TMudanca> mudancas;
    QObject::connect(&trabalhador, &TVornTrabalhadorBalanca::EstadoMudou,
                     [&](TVornEstadoBalanca estado, const QString& detalhe) {
                         mudancas.append({estado, detalhe});
                     });
    const auto esperar = [&](qsizetype n, int ms) {
        return RodarEventos(ms, [&] { return mudancas.size() >= n; });
    };

    // Not plugged in: offline once, however many reopens fail the same way meanwhile
    // (at 0.5 s and 1.5 s).
    trabalhador.Iniciar();
    ASSERT_EQ(mudancas, (QList<TMudanca>{{TVornEstadoBalanca::Offline, AguardandoPorta(link)}}));
    RodarEventos(2000);
    EXPECT_EQ(mudancas.size(), 1);

    // Plugged in: online at the next reopen, with the device the name leads to.
    auto primeira = std::make_unique<TBalancaPty>();
    Apontar(link, primeira->Caminho());
    ASSERT_TRUE(esperar(2, 10000));
    EXPECT_EQ(mudancas[1],
              TMudanca(TVornEstadoBalanca::Online, link + QStringLiteral(" -> ") + primeira->Caminho()));

    // Replugged: the name leads to another line by the time the first one hangs up,
    // so the reopen half a second later finds it.
    TBalancaPty segunda;
    Apontar(link, segunda.Caminho());
    primeira->Desligar();
    ASSERT_TRUE(esperar(4, 10000));
    EXPECT_EQ(mudancas[2],
              TMudanca(TVornEstadoBalanca::Offline,
                       link + QStringLiteral(": the port failed (unplugged or hung up); reopening")));
    EXPECT_EQ(mudancas[3],
              TMudanca(TVornEstadoBalanca::Online, link + QStringLiteral(" -> ") + segunda.Caminho()));
    RodarEventos(1000);
    EXPECT_EQ(mudancas.size(), 4);
    trabalhador.Encerrar();
    EXPECT_EQ(mudancas.size(), 4) << "closing at the end is no change of state anyone is told";
}

// In monitor mode every complete frame that arrives is one reading, in order, whatever
// the writes that brought it, and nothing is ever written to the scale.
TEST(TrabalhadorBalanca, InMonitorModeEveryCompleteFrameOfEachModelIsOneReading) {
    for (const TQuadroDoModelo& m : QuadrosDosModelos()) {
        SCOPED_TRACE(NomeModelo(m.modelo).toStdString());
        TBalancaPty balanca;
        TVornConfigBalanca config;
        config.Modelo = m.modelo;
        config.Porta = balanca.Caminho();
        config.Modo = TVornModoLeitura::Monitor;
        if (m.posIni) config.PosIni = m.posIni;
        if (m.posFim) config.PosFim = m.posFim;
        TVornTrabalhadorBalanca trabalhador(config);
        QList<TVornLeitura> leituras;
        QObject::connect(&trabalhador, &TVornTrabalhadorBalanca::LeituraFeita,
                         [&](const TVornLeitura& l) { leituras << l; });
        trabalhador.Iniciar(); // opens the port at once
        QList<std::optional<double>> esperadas;
        for (const TChegadas& c : ChegadasDoModelo(m)) {
            for (const QByteArray& escrita : c.escritas) {
                // A model whose frames nothing ends reads each arrival as one.
                const qsizetype antes = leituras.size();
                balanca.Enviar(escrita);
                if (!FichaModelo(m.modelo).Fins)
                    RodarEventos(3000, [&] { return leituras.size() > antes; });
                else
                    RodarEventos(20);
            }
            esperadas += c.leituras;
        }
        RodarEventos(3000, [&] { return leituras.size() >= esperadas.size(); });
        trabalhador.Encerrar();
        ASSERT_EQ(leituras.size(), esperadas.size());
        for (qsizetype i = 0; i < leituras.size(); ++i) {
            EXPECT_EQ(leituras[i].Seq, quint64(i + 1));
            if (const std::optional<double> peso = esperadas[i]) {
                EXPECT_EQ(leituras[i].Estado, TVornEstadoLeitura::Estavel) << i;
                EXPECT_DOUBLE_EQ(leituras[i].Codigo, *peso) << i;
            } else {
                EXPECT_EQ(leituras[i].Estado, TVornEstadoLeitura::Erro) << i;
            }
        }
        EXPECT_EQ(balanca.Recebido(), QByteArray());
    }
}

} // namespace
