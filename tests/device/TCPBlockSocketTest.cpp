/*
 * Runs a blocking TCP client socket against real loopback peers and checks what its reads return,
 * what they keep for later, and which code and message a failure carries. A test gives the local
 * server a script of steps such as send, pause, wait for bytes, close or reset, then connects a
 * client that reads or writes while the script runs. The server comes first because the client
 * needs its port number. Raised exceptions are turned into a code and message pair for comparison.
 */
#include "TCPBlockSocket.h"

#include "ServidorTcp.h"
#include "VornErros.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
using S = TServidorTcp;

// The code and message of the ESynapseError an action raises (0 when none).
template <typename F> std::pair<int, QString> ErroDe(F&& acao) {
    try {
        acao();
    } catch (const ESynapseError& e) {
        return {e.ErrorCode, MensagemDe(e)};
    }
    return {0, QString()};
}

struct SocketConectado {
    TTCPBlockSocket s;
    // Exceptions are switched on before Connect, so a failed connection throws from this
    // constructor instead of leaving an unconnected socket for later checks.
    explicit SocketConectado(const S& servidor) {
        s.SetRaiseExcept(true);
        s.SetConnectionTimeout(2000);
        s.Connect("127.0.0.1", QString::number(servidor.Porta()));
    }
};

// A listener whose accept queue is full: a further connection attempt gets no answer.
class EscutaCheia {
public:
    // Nothing here calls accept, so a finished connection stays in the queue. With a backlog of 0
    // Linux still queues one; fOcupante takes that place, and later attempts go unanswered rather
    // than being refused.
    EscutaCheia() {
        fEscuta = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed port lets the system pick a free one at bind, so getsockname must come after
        // it to learn the number.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fEscuta, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fEscuta, 0);
        socklen_t t = sizeof a;
        ::getsockname(fEscuta, reinterpret_cast<sockaddr*>(&a), &t);
        fPorta = ntohs(a.sin_port);
        fOcupante = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(fOcupante, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~EscutaCheia() {
        ::close(fOcupante);
        ::close(fEscuta);
    }
    int Porta() const { return fPorta; }

private:
    int fEscuta = -1, fOcupante = -1, fPorta = 0;
};
} // namespace

TEST(TCPBlockSocketLeitura, CountTerminatorAndPacketKeepTheSurplus) {
    S servidor({S::Envia("12.345\r7ABCDEFGH")});
    SocketConectado c(servidor);
    auto& s = c.s;
    // The data splits into 6 bytes before the CR and 9 after it. The CR is consumed but not
    // returned, and the 9 stay buffered: 3 go to the counted read, 1 to RecvByte and the last 5 to
    // RecvPacket.
    EXPECT_EQ(s.RecvTerminated(2000, "\r"), QByteArray("12.345"));
    EXPECT_EQ(s.WaitingDataEx(), 9);
    EXPECT_EQ(s.RecvBufferStr(3, 2000), QByteArray("7AB"));
    EXPECT_EQ(s.LineBuffer(), QByteArray("CDEFGH"));
    EXPECT_EQ(s.RecvByte(2000), 'C');
    EXPECT_EQ(s.RecvPacket(2000), QByteArray("DEFGH"));
    EXPECT_EQ(s.WaitingDataEx(), 0);
}

TEST(TCPBlockSocketLeitura, PiecesAreGatheredAcrossPackets) {
    // CR and LF are sent separately, so the terminator has to be found across the join. The "DE"
    // sent with the LF is kept, and the counted read of 5 adds "FGH" to it.
    S servidor({S::Envia("AB"), S::Pausa(30), S::Envia("C\r"), S::Pausa(30), S::Envia("\nDE"), S::Pausa(30),
                S::Envia("FGH")});
    SocketConectado c(servidor);
    auto& s = c.s;
    EXPECT_EQ(s.RecvTerminated(2000, "\r\n"), QByteArray("ABC"));
    EXPECT_EQ(s.RecvBufferStr(5, 2000), QByteArray("DEFGH"));
    EXPECT_EQ(s.LastError(), 0);
}

TEST(TCPBlockSocketLeitura, WaitWithoutDataTimesOutWith10060) {
    S servidor;
    SocketConectado c(servidor);
    const auto [codigo, mensagem] = ErroDe([&] { c.s.RecvPacket(50); });
    EXPECT_EQ(codigo, 10060);
    EXPECT_EQ(mensagem, "Synapse TCP/IP Socket error 10060: Connection timed out");
    // Bytes gathered by a counted read that then times out are dropped.
    S parcial({S::Envia("AB")});
    SocketConectado d(parcial);
    EXPECT_EQ(ErroDe([&] { d.s.RecvBufferStr(5, 100); }).first, 10060);
    EXPECT_EQ(d.s.WaitingDataEx(), 0);
}

TEST(TCPBlockSocketLeitura, PeerClosingOrResettingMidReadIs10054) {
    for (const S::TPasso& fim : {S::Fecha(), S::Reinicia()}) {
        // The pause lets "AB" travel ahead of the ending. The read then holds 2 of its 5 bytes,
        // and an orderly close must give the same code as a reset.
        S servidor({S::Envia("AB"), S::Pausa(30), fim});
        SocketConectado c(servidor);
        const auto [codigo, mensagem] = ErroDe([&] { c.s.RecvBufferStr(5, 2000); });
        EXPECT_EQ(codigo, 10054) << int(fim.Tipo);
        EXPECT_EQ(mensagem, "Synapse TCP/IP Socket error 10054: Connection reset by peer");
    }
    // What came before the close is delivered first.
    S servidor({S::Envia("XYZ"), S::Fecha()});
    SocketConectado c(servidor);
    EXPECT_EQ(c.s.RecvBufferStr(3, 2000), QByteArray("XYZ"));
    // Nothing is buffered any more, so the end of the stream is reported as an error, not as an
    // empty packet.
    EXPECT_EQ(ErroDe([&] { c.s.RecvPacket(2000); }).first, 10054);
}

TEST(TCPBlockSocketLeitura, LineWithoutTerminatorStopsAt4096Bytes) {
    // One block of 3000 is under the limit and two are over it, so the read fails once the second
    // is added, with a code that differs from a time-out.
    S servidor({S::Envia(QByteArray(3000, 'A')), S::Pausa(20), S::Envia(QByteArray(3000, 'B'))});
    SocketConectado c(servidor);
    const auto [codigo, mensagem] = ErroDe([&] { c.s.RecvTerminated(2000, "\r"); });
    EXPECT_EQ(codigo, 9996);
    EXPECT_EQ(mensagem, "Synapse TCP/IP Socket error 9996: Line too long");
}

TEST(TCPBlockSocketConexao, RefusedUnknownHostAndBadServiceRaiseTheirCodes) {
    TTCPBlockSocket s;
    s.SetRaiseExcept(true);
    s.SetConnectionTimeout(2000);
    auto [codigo, mensagem] = ErroDe([&] { s.Connect("127.0.0.1", QString::number(S::PortaLivre())); });
    EXPECT_EQ(codigo, 10061);
    EXPECT_EQ(mensagem, "Synapse TCP/IP Socket error 10061: Connection refused");
    EXPECT_FALSE(s.InstanceActive());

    // The .invalid top-level domain is reserved and never resolves, so this fails in the name
    // lookup, before any connection attempt.
    std::tie(codigo, mensagem) = ErroDe([&] { s.Connect("balanca.invalid", "9100"); });
    EXPECT_EQ(codigo, 11001);
    EXPECT_EQ(mensagem, "Synapse TCP/IP Socket error 11001: Host not found");

    std::tie(codigo, mensagem) = ErroDe([&] { s.Connect("127.0.0.1", "servico-que-nao-existe"); });
    EXPECT_EQ(codigo, 10109);
    EXPECT_EQ(mensagem, "Synapse TCP/IP Socket error 10109: Other Winsock error (10109)");
}

TEST(TCPBlockSocketConexao, NoAnswerWithinTheConnectionTimeoutIs10060) {
    EscutaCheia cheia;
    TTCPBlockSocket s;
    s.SetRaiseExcept(true);
    s.SetConnectionTimeout(150);
    const auto [codigo, mensagem] = ErroDe([&] { s.Connect("127.0.0.1", QString::number(cheia.Porta())); });
    EXPECT_EQ(codigo, 10060);
    EXPECT_EQ(mensagem, "Synapse TCP/IP Socket error 10060: Connection timed out");
    EXPECT_FALSE(s.InstanceActive());
}

TEST(TCPBlockSocketConexao, ServiceNamesAndRepeatedConnectsWork) {
    S servidor({S::Envia("1")});
    TTCPBlockSocket s;
    s.SetRaiseExcept(true);
    s.Connect("localhost", QString::number(servidor.Porta()));
    EXPECT_EQ(s.RecvPacket(2000), QByteArray("1"));
    s.CloseSocket();
    EXPECT_FALSE(s.InstanceActive());
    // The server must have seen the first close before the second Connect. Its script runs again
    // for the new connection, which is why "1" arrives twice.
    ASSERT_TRUE(servidor.EsperarFechamento(2000));
    s.Connect("127.0.0.1", QString::number(servidor.Porta()));
    EXPECT_EQ(s.RecvPacket(2000), QByteArray("1"));
    EXPECT_EQ(servidor.Conexoes(), 2);
}

TEST(TCPBlockSocketEnvio, EverythingArrivesAndPurgeDropsPendingInput) {
    QByteArray grande(200000, '\0');
    for (int i = 0; i < grande.size(); ++i)
        grande[i] = char(i * 7);
    // The waits count bytes received in total: 200003 after the block and "FIM", 200004 after the
    // "!". The reply "ok" therefore cannot leave before the purge and be dropped by it.
    S servidor(
        {S::Espera(grande.size() + 3), S::Envia("lixo"), S::Espera(grande.size() + 4), S::Envia("ok")});
    SocketConectado c(servidor);
    c.s.SendString(grande);
    c.s.SendString("FIM");
    ASSERT_TRUE(servidor.EsperarRecebido(grande.size() + 3, 5000)) << servidor.Recebido().size();
    EXPECT_EQ(servidor.Recebido(), grande + "FIM");
    // Reading one byte waits for "lixo" to arrive, so the purge has input to drop.
    EXPECT_EQ(c.s.RecvByte(2000), 'l');
    c.s.Purge(); // drops "ixo" from LineBuffer
    c.s.SendString("!");
    EXPECT_EQ(c.s.RecvPacket(2000), QByteArray("ok"));
}

TEST(TCPBlockSocketEnvio, OperationsBeforeConnectRaise10057) {
    TTCPBlockSocket s;
    s.SetRaiseExcept(true);
    EXPECT_EQ(ErroDe([&] { s.SendString("x"); }).first, 10057);
    EXPECT_EQ(ErroDe([&] { s.RecvPacket(10); }).second,
              "Synapse TCP/IP Socket error 10057: Socket is not connected");
    EXPECT_EQ(ErroDe([&] { s.WaitingDataEx(); }).first, 10057);
    s.Purge();
    s.CloseSocket();
    EXPECT_EQ(s.LastError(), 0);
    // Without RaiseExcept the failure only lands in LastError.
    s.SetRaiseExcept(false);
    EXPECT_EQ(s.RecvPacket(10), QByteArray());
    EXPECT_EQ(s.LastError(), 10057);
}

TEST(TCPBlockSocketErros, SystemAndResolverFailuresMapInOnePlace) {
    const struct {
        // erro holds an errno value or a getaddrinfo result; glibc makes the latter negative, so
        // one int carries both without a clash.
        int erro, codigo;
        const char* texto;
    } casos[] = {
        {ETIMEDOUT, 10060, "Connection timed out"},
        {ECONNREFUSED, 10061, "Connection refused"},
        {ECONNRESET, 10054, "Connection reset by peer"},
        {EPIPE, 10054, "Connection reset by peer"},
        {ENETUNREACH, 10051, "Network is unreachable"},
        {EHOSTUNREACH, 10065, "No route to host"},
        {EADDRNOTAVAIL, 10049, "Can't assign requested address"},
        {EAI_NONAME, 11001, "Host not found"},
        {EAI_NODATA, 11001, "Host not found"},
        {EAI_AGAIN, 11002, "Non-Authoritative Host not found"},
        {EAI_FAIL, 11003, "Non-Recoverable error"},
        {EAI_SERVICE, 10109, "Other Winsock error (10109)"},
        {EDOM, EDOM, "Other Winsock error (33)"},
    };
    for (const auto& c : casos) {
        // Several errors may share a code, as ECONNRESET and EPIPE do with 10054. One without a
        // mapping passes through unchanged: EDOM stays 33 and gets the general text.
        EXPECT_EQ(TTCPBlockSocket::CodigoDoErro(c.erro), c.codigo) << c.erro;
        EXPECT_EQ(TTCPBlockSocket::TextoDoCodigo(c.codigo), QString::fromLatin1(c.texto)) << c.erro;
    }
}
