// A scale's worker on a real pseudo-terminal reached through a link name, as a USB
// adapter is through its by-id name: missing at start, plugged in, replugged.  Every
// change of state is one signal with its detail, and a port that stays away is not
// announced again at each reopen.
#include "BalancaPty.h"
#include "Eventos.h"
#include "VornFalhaPorta.h"
#include "VornTrabalhadorBalanca.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
