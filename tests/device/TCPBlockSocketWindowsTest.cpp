// The TCP layer on Winsock against a loopback listener of the test's own: the codes
// are Winsock's (10060, 10054, 10061), reads return as data comes, a peer's close is
// the port's failure once what it sent is read, and an interruption ends a wait.
#include "CodigoDoErro.h"
#include "Eventos.h"
#include "VornDevice.h"
#include "VornErros.h"
#include "VornInterrupcao.h"
#include "VornVigia.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include <winsock2.h>
#include <ws2tcpip.h>

namespace {
// One connection accepted on 127.0.0.1 and played by `roteiro` in a thread.
class TOuvinte {
public:
    explicit TOuvinte(std::function<void(SOCKET)> roteiro) {
        WSADATA dados;
        WSAStartup(MAKEWORD(2, 2), &dados);
        fOuvinte = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fOuvinte, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fOuvinte, 1);
        int t = sizeof a;
        getsockname(fOuvinte, reinterpret_cast<sockaddr*>(&a), &t);
        fPorta = ntohs(a.sin_port);
        fFio = std::thread([this, roteiro = std::move(roteiro)] {
            const SOCKET s = accept(fOuvinte, nullptr, nullptr);
            if (s == INVALID_SOCKET) return;
            roteiro(s);
            closesocket(s);
        });
    }
    ~TOuvinte() {
        closesocket(fOuvinte);
        fFio.join();
    }
    QString Porta() const { return QStringLiteral("TCP:127.0.0.1:%1").arg(fPorta); }

private:
    SOCKET fOuvinte;
    int fPorta = 0;
    std::thread fFio;
};

void Enviar(SOCKET s, const char* texto) {
    send(s, texto, int(strlen(texto)), 0);
}

// Waits for one byte from the device (a request), or for its close.
void AguardarPedido(SOCKET s) {
    char c;
    recv(s, &c, 1, 0);
}

} // namespace

TEST(TcpWindows, AnswersAreReadAndAPeersCloseIsAFailureAfterThem) {
    TOuvinte ouvinte([](SOCKET s) {
        AguardarPedido(s);
        Enviar(s, "00750\r");
        shutdown(s, SD_SEND);
        AguardarPedido(s);
    });
    TVornDevice d;
    d.SetPorta(ouvinte.Porta());
    d.Ativar();
    int avisos = 0;
    auto vigia = d.Vigiar([&] { ++avisos; });
    ASSERT_NE(vigia, nullptr);
    d.EnviaByte(0x05);
    ASSERT_TRUE(RodarEventos(3000, [&] { return avisos > 0; }));
    EXPECT_EQ(d.LeString(3000, 0, "\r"), QByteArray("00750"));
    EXPECT_TRUE(RodarEventos(3000, [&] { return d.PortaFalhou(); }));
    EXPECT_EQ(CodigoDoErro([&] { d.Receber(100); }), TTCPBlockSocket::ErroConexaoReiniciada);
    vigia.reset();
    d.Desativar();
}

TEST(TcpWindows, SilenceIsTheSocketTimeoutAndAnInterruptionEndsTheWait) {
    TOuvinte ouvinte([](SOCKET s) { AguardarPedido(s); });
    TVornInterrupcao interrupcao;
    TVornDevice d;
    d.SetInterrupcao(&interrupcao);
    d.SetPorta(ouvinte.Porta());
    d.Ativar();
    EXPECT_EQ(CodigoDoErro([&] { d.LeString(200, 0, "\r"); }), TTCPBlockSocket::ErroTempoEsgotado);
    EXPECT_FALSE(d.PortaFalhou());
    auto leitura =
        std::async(std::launch::async, [&d] { return CodigoDoErro([&d] { d.LeString(60000, 0, "\r"); }); });
    EXPECT_EQ(leitura.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    interrupcao.Sinalizar();
    ASSERT_EQ(leitura.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(leitura.get(), TTCPBlockSocket::ErroTempoEsgotado);
    d.Desativar();
}

TEST(TcpWindows, ARefusedConnectionIsWinsocksCode) {
    int porta = 0;
    {
        TOuvinte fechado([](SOCKET) {});
        porta = fechado.Porta().section(u':', 2).toInt();
        // Connected once so that the listener's thread ends; then the port is closed.
        TVornDevice d;
        d.SetPorta(fechado.Porta());
        d.Ativar();
        d.Desativar();
    }
    TVornDevice d;
    d.SetPorta(QStringLiteral("TCP:127.0.0.1:%1").arg(porta));
    EXPECT_EQ(CodigoDoErro([&] { d.Ativar(); }), TTCPBlockSocket::ErroRecusada);
    EXPECT_FALSE(d.Ativo());
}
