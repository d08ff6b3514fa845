// One reading of a TCP port name in every command, each with its own policy on top:
// serve needs a port from 1 to 65535, simulate binds and allows 0, read takes 9100
// when none is given; an IPv6 address without brackets is refused by all (exit 2).
#include "ApoioCli.h"

namespace {

// How a command takes a name: refused (exit 2, with the reason on stderr), accepted
// (and run: read to its end, simulate and serve up to where they say they are up), or
// accepted and then failing to open the port (exit 3).
enum class TDesfecho { Recusado, Aceito, NaoAbre, Outro };

TDesfecho Simular(const QString& porta, QString& erros) {
    TSimuladorCli sim({"--model", "balToledo", "--weight", "1", "--port", porta});
    if (sim.Porta().startsWith(QStringLiteral("TCP:"))) return TDesfecho::Aceito;
    const int saida = sim.Parar();
    erros = sim.Erros();
    return saida == 2 ? TDesfecho::Recusado : saida == 3 ? TDesfecho::NaoAbre : TDesfecho::Outro;
}

TDesfecho Ler(const QString& porta, QString& erros) {
    const TResultadoCli r = Vornbal({"read", "--model", "balToledo", "--port", porta, "--timeout", "1000"});
    erros = r.err;
    return r.saida == 0   ? TDesfecho::Aceito
           : r.saida == 2 ? TDesfecho::Recusado
           : r.saida == 3 ? TDesfecho::NaoAbre
                          : TDesfecho::Outro;
}

TDesfecho Servir(const QString& porta, QString& erros) {
    TServicoCli servico({"--model", "balToledo", "--port", porta});
    if (!servico.Base().isEmpty()) return TDesfecho::Aceito;
    erros = servico.Erros();
    return servico.Parar() == 2 ? TDesfecho::Recusado : TDesfecho::Outro;
}

TEST(TcpPortName, EveryCommandReadsItAlikeAndKeepsItsOwnPolicy) {
    TSimuladorCli balanca({"--model", "balToledo", "--weight", "1.25", "--port", "TCP:127.0.0.1:0"});
    ASSERT_TRUE(balanca.Porta().startsWith(QStringLiteral("TCP:127.0.0.1:")))
        << balanca.Porta().toStdString();
    const QString numero = balanca.Porta().section(QLatin1Char(':'), 2);
    using D = TDesfecho;
    const struct {
        QString nome;
        D simular, ler, servir;
    } casos[] = {
        {QStringLiteral("TCP:127.0.0.1:") + numero, D::NaoAbre /* in use */, D::Aceito, D::Aceito},
        {QStringLiteral("tcp:[127.0.0.1]:") + numero, D::NaoAbre, D::Aceito, D::Aceito},
        {QStringLiteral("TCP:127.0.0.1:0"), D::Aceito, D::NaoAbre, D::Recusado},
        {QStringLiteral("TCP:127.0.0.1:65536"), D::Recusado, D::NaoAbre, D::Recusado},
        // No port: read's 9100, where nothing listens here.
        {QStringLiteral("TCP:127.0.0.1"), D::Recusado, D::NaoAbre, D::Recusado},
        {QStringLiteral("TCP:::1:40117"), D::Recusado, D::Recusado, D::Recusado},
        {QStringLiteral("TCP:fe80::1"), D::Recusado, D::Recusado, D::Recusado},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        const bool ipv6 = c.nome.count(QLatin1Char(':')) > 2 && !c.nome.contains(QLatin1Char('['));
        const std::pair<const char*, TDesfecho (*)(const QString&, QString&)> comandos[] = {
            {"simulate", Simular}, {"read", Ler}, {"serve", Servir}};
        const D esperados[] = {c.simular, c.ler, c.servir};
        for (int i = 0; i < 3; ++i) {
            QString erros;
            EXPECT_EQ(comandos[i].second(c.nome, erros), esperados[i])
                << comandos[i].first << " " << erros.toStdString();
            if (ipv6) {
                EXPECT_TRUE(
                    erros.contains(QStringLiteral("'%1' holds an IPv6 address without brackets: write it "
                                                  "as TCP:[::1]:PORT")
                                       .arg(c.nome)))
                    << comandos[i].first << " " << erros.toStdString();
            }
        }
    }
}

} // namespace
