// Faults on TCP ports: the connection reset while a read waits or ended while idle,
// port numbers out of range, and IPv6 addresses in a port name.
#include "ApoioFalhas.h"
#include "Eventos.h"
#include "ServidorTcp.h"
#include "VornBAL.h"
#include "VornDevice.h"
#include "VornErros.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A TCP scale whose connection is reset (SO_LINGER 0) while a read waits: the reading
// gives -9 at once, the port closes quietly and the next activation connects again.
TEST(FalhaTcp, PeerResetDuringAReadGivesMinus9AndTheNextActivationReconnects) {
    using S = TServidorTcp;
    const struct {
        const char* nome;
        TVornBALModelo modelo;
        QList<S::TPasso> roteiro;
    } casos[] = {
        // The reset comes after the 200 ms pause, while the read waits for the first byte.
        {"waiting for the reply", balToledo, {S::Espera(1), S::Pausa(400), S::Reinicia()}},
        // A line model: one line came, the second is cut by the reset.
        {"between lines",
         balLucasTec,
         {S::Espera(1), S::Envia("\x02x 1.250 kg L x 0 kg T x 1.250 kg B \r\x02x 1"), S::Pausa(400),
          S::Reinicia()}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        S servidor(caso.roteiro);
        TVornBAL bal;
        bal.SetModelo(caso.modelo);
        bal.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(servidor.Porta()));
        bal.Ativar();
        for (int conexao = 1; conexao <= 2; ++conexao) {
            TCronometro relogio;
            EXPECT_EQ(bal.LePeso(20000), -9);
            EXPECT_LT(relogio.Ms(), 10000);
            EXPECT_NO_THROW(bal.Desativar());
            EXPECT_FALSE(bal.Device()->Ativo());
            bal.Ativar();
            // The server's thread counts the connection once it has accepted it.
            TCronometro espera;
            while (servidor.Conexoes() < conexao + 1 && espera.Ms() < 3000)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(servidor.Conexoes(), conexao + 1);
        }
        bal.Desativar();
    }
}

// A monitored TCP scale whose peer closes (or resets) an idle connection: asking for
// the bytes waiting reports the end as 10054, so the monitor's next tick reads -9
// instead of seeing "nothing yet" for ever.  A live idle connection still reads 0.
TEST(FalhaTcp, PeerEndingAnIdleConnectionIsReportedToWhoeverAsksForBytes) {
    using S = TServidorTcp;
    const struct {
        const char* nome;
        S::TPasso fim;
    } casos[] = {
        {"closed", S::Fecha()},
        {"reset", S::Reinicia()},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        S servidor({S::Espera(1), caso.fim});
        TVornBAL bal;
        bal.SetModelo(balToledo);
        bal.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(servidor.Porta()));
        bal.Ativar();
        TVornDevice& device = *bal.Device();
        EXPECT_EQ(device.BytesParaLer(), 0);

        QList<double> pesos;
        bal.OnLePeso = [&](double peso, const QByteArray&) { pesos << peso; };
        bal.SetIntervalo(20);
        bal.SetMonitorarBalanca(true);
        RodarEventos(100);
        EXPECT_TRUE(pesos.isEmpty()); // nothing came, nothing is read
        bal.SetMonitorarBalanca(false);

        device.EnviaByte(5); // the server ends the connection once a byte came
        int codigo = 0;
        TCronometro relogio;
        while (codigo == 0 && relogio.Ms() < 3000) {
            try {
                device.BytesParaLer();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            } catch (const ESynapseError& e) {
                codigo = e.ErrorCode;
            }
        }
        EXPECT_EQ(codigo, 10054);

        bal.SetMonitorarBalanca(true);
        ASSERT_TRUE(RodarEventos(2000, [&] { return !pesos.isEmpty(); }));
        EXPECT_EQ(pesos.first(), -9);
        bal.SetMonitorarBalanca(false);
        bal.Desativar();
    }
}

// Port numbers the resolver would wrap (99999 to 34463) or that name no port are an
// activation error; nothing is connected.
TEST(FalhaTcp, PortNumbersOutsideOneTo65535AreRefusedAtActivation) {
    for (const char* porta : {"99999", "65536", "0", "00000", "-1", "+80", " 80"}) {
        SCOPED_TRACE(porta);
        TVornDevice device;
        const QString nome = QStringLiteral("TCP:127.0.0.1:%1").arg(QLatin1String(porta));
        device.SetPorta(nome);
        try {
            device.Ativar();
            ADD_FAILURE() << "activated";
        } catch (const EVornErro& e) {
            EXPECT_EQ(e.Mensagem(),
                      QStringLiteral("Porta TCP deve estar na faixa de 1 a 65535: %1").arg(nome));
        }
        EXPECT_FALSE(device.Ativo());
        EXPECT_FALSE(device.Socket->InstanceActive());
    }
    // The edges are ports like any other: here nothing listens on them.
    for (const int porta : {1, 65535}) {
        TVornDevice device;
        device.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(porta));
        EXPECT_THROW(device.Ativar(), ESynapseError);
    }
}

// An IPv6 address is written in brackets, its colons being no port separator.
TEST(FalhaTcp, AnIPv6LiteralInBracketsConnects) {
    const int escuta = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(escuta, 0);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    ASSERT_EQ(::bind(escuta, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << "no IPv6 loopback here";
    ASSERT_EQ(::listen(escuta, 1), 0);
    socklen_t t = sizeof a;
    ::getsockname(escuta, reinterpret_cast<sockaddr*>(&a), &t);

    TVornDevice device;
    device.SetPorta(QStringLiteral("TCP:[::1]:%1").arg(ntohs(a.sin6_port)));
    ASSERT_EQ(device.DeviceType(), dtTCP);
    device.Ativar();
    const int par = ::accept4(escuta, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(par, 0);
    ASSERT_EQ(::send(par, "1.250\r", 6, 0), 6);
    EXPECT_EQ(device.LeString(2000, 0, "\r"), QByteArray("1.250"));
    device.EnviaByte(5);
    char c = 0;
    EXPECT_EQ(::recv(par, &c, 1, 0), 1);
    EXPECT_EQ(c, '\x05');
    device.Desativar();
    ::close(par);
    ::close(escuta);
}

// With nothing after the host the port is 9100, on either family.  The test listens
// there itself and sees the connection arrive; where something else already holds
// 9100, the activation must at least reach it.
TEST(FalhaTcp, WithoutAPortTheDefault9100IsDialled) {
    const struct {
        const char* porta;
        int familia;
    } casos[] = {{"TCP:127.0.0.1", AF_INET}, {"TCP:[::1]", AF_INET6}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.porta);
        const int escuta = ::socket(caso.familia, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(escuta, 0);
        const int um = 1;
        ::setsockopt(escuta, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
        sockaddr_in v4{};
        v4.sin_family = AF_INET;
        v4.sin_port = htons(9100);
        v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sockaddr_in6 v6{};
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(9100);
        v6.sin6_addr = in6addr_loopback;
        const bool ipv4 = caso.familia == AF_INET;
        const int ligado = ipv4 ? ::bind(escuta, reinterpret_cast<sockaddr*>(&v4), sizeof v4)
                                : ::bind(escuta, reinterpret_cast<sockaddr*>(&v6), sizeof v6);
        const bool ouvindo = ligado == 0 && ::listen(escuta, 1) == 0;
        if (!ouvindo) {
            EXPECT_EQ(errno, EADDRINUSE) << "no loopback for this family here";
        }

        TVornDevice device;
        device.SetPorta(QString::fromLatin1(caso.porta));
        ASSERT_NO_THROW(device.Ativar());
        if (ouvindo) {
            pollfd p{escuta, POLLIN, 0};
            ASSERT_EQ(::poll(&p, 1, 5000), 1);
            const int par = ::accept4(escuta, nullptr, nullptr, SOCK_CLOEXEC);
            EXPECT_GE(par, 0);
            ::close(par);
        }
        device.Desativar();
        ::close(escuta);
    }
}
