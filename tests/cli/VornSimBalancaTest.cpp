// The simulated scale on a real pseudo-terminal and on real loopback sockets: a test
// plays the reader with plain file descriptors.
#include "VornSimBalanca.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Relogio = std::chrono::steady_clock;
constexpr char ENQ = 0x05;

// Runs a simulator on its own thread for the life of the fixture object.
class Simulador {
public:
    explicit Simulador(TConfigSimulador config) : fSim(std::move(config)) {}
    // Parar must come before the join, because Executar runs until it is asked to stop. The
    // joinable check covers an object whose Pty and Tcp were never called, since joining an empty
    // std::thread throws.
    ~Simulador() {
        fSim.Parar();
        if (fThread.joinable()) fThread.join();
    }
    // The terminal is opened on the caller's thread before Executar starts, so the path is ready
    // on return. Call Pty or Tcp once per object: assigning to a std::thread that is still
    // joinable ends the program.
    QString Pty() {
        const QString caminho = fSim.AbrirPty();
        Iniciar();
        return caminho;
    }
    // Port 0 lets the system choose a free port, so tests do not collide. The returned name
    // carries the port that was chosen.
    QString Tcp(const QString& host = QStringLiteral("127.0.0.1")) {
        const QString nome = fSim.EscutarTcp(host, 0);
        Iniciar();
        return nome;
    }
    TSimuladorBalanca& Sim() { return fSim; }

private:
    void Iniciar() {
        // The thread uses this object through `this`, so the fixture must stay at one address
        // until the destructor has joined.
        fThread = std::thread([this] { fSim.Executar(); });
    }
    TSimuladorBalanca fSim;
    std::thread fThread;
};

// The reader's side of the line.
class Leitor {
public:
    explicit Leitor(int fd) : fFd(fd) {}
    ~Leitor() {
        if (fFd >= 0) ::close(fFd);
    }
    static Leitor AbrirPty(const QString& caminho, speed_t velocidade = B9600) {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        // A failed open still yields a Leitor, with descriptor -1.
        const int fd = ::open(caminho.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            struct termios t {};
            ::tcgetattr(fd, &t);
            // A terminal in its default mode holds input back until a line ends, so a reply such
            // as "A1" would never show up in poll. Raw mode also turns off echo and the CR/NL
            // translation.
            cfmakeraw(&t);
            cfsetspeed(&t, velocidade);
            ::tcsetattr(fd, TCSANOW, &t);
        }
        return Leitor(fd);
    }
    static Leitor ConectarTcp(const QString& nome) {
        const int porta = nome.section(QLatin1Char(':'), 2).toInt();
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(porta));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return Leitor(-1);
        }
        return Leitor(fd);
    }
    // The source gives up its descriptor, so only one object closes it. Declaring the move also
    // removes copying, which would lead to a double close.
    Leitor(Leitor&& o) noexcept : fFd(o.fFd) { o.fFd = -1; }
    int Fd() const { return fFd; }
    void Enviar(const QByteArray& b) const {
        // A short write counts as a failure. The assertion leaves only Enviar, so the calling test
        // goes on after it.
        ASSERT_EQ(::write(fFd, b.constData(), size_t(b.size())), b.size());
    }
    // What arrives within `ms` of the first wait: the first packet only.
    QByteArray Pacote(int ms) const {
        struct pollfd p {
            fFd, POLLIN, 0
        };
        // A timeout, an error and a closed peer all give the same empty array. A caller that
        // expects silence therefore waits out the whole `ms` when the test passes.
        if (::poll(&p, 1, ms) <= 0) return QByteArray();
        char buf[4096];
        const ssize_t n = ::read(fFd, buf, sizeof buf);
        return n > 0 ? QByteArray(buf, n) : QByteArray();
    }
    // Collects until `n` bytes came or `ms` passed.
    QByteArray Juntar(qsizetype n, int ms) const {
        QByteArray tudo;
        const auto limite = Relogio::now() + std::chrono::milliseconds(ms);
        // The size is checked between packets and the last packet is not cut, so the result can be
        // longer than `n`. On timeout it returns what it has, which lets a comparison show the
        // partial data.
        while (tudo.size() < n && Relogio::now() < limite)
            tudo += Pacote(10);
        return tudo;
    }

private:
    int fFd;
};

TConfigSimulador Config(QList<QByteArray> respostas, QByteArray pedidos = QByteArray(1, ENQ)) {
    TConfigSimulador c;
    c.Respostas = std::move(respostas);
    c.Pedidos = std::move(pedidos);
    return c;
}

TEST(SimuladorPty, AnswersEachRequestWithTheNextReplyTheLastRepeating) {
    Simulador s(Config({"A1", "B2"}));
    const Leitor l = Leitor::AbrirPty(s.Pty());
    ASSERT_GE(l.Fd(), 0);
    // The third request finds the list used up and gets "B2" again.
    for (const char* esperado : {"A1", "B2", "B2"}) {
        l.Enviar(QByteArray(1, ENQ));
        EXPECT_EQ(l.Juntar(2, 2000), QByteArray(esperado));
    }
    // Two requests in one packet are two requests; other bytes are no request.
    l.Enviar(QByteArray("x") + ENQ + ENQ);
    EXPECT_EQ(l.Juntar(4, 2000), QByteArray("B2B2"));
    // Three single requests plus the two in the packet make five; the "x" is left out.
    EXPECT_EQ(s.Sim().PedidosRecebidos(), 5);
}

TEST(SimuladorPty, ItsOwnBytesNeverComeBackAsRequests) {
    // A Magna reply holds the request letter "P"; echo on the line would count it.
    Simulador s(Config({"PESO 1.250kg\r\n"}, "P"));
    const Leitor l = Leitor::AbrirPty(s.Pty());
    l.Enviar("P");
    EXPECT_EQ(l.Juntar(14, 2000), QByteArray("PESO 1.250kg\r\n"));
    // An echoed reply would bring its "P" back as a request and trigger a second reply within this
    // wait.
    EXPECT_EQ(l.Pacote(300), QByteArray());
    EXPECT_EQ(s.Sim().PedidosRecebidos(), 1);
}

TEST(SimuladorPty, ModelsThatNeverAskGetNothingUnlessStreaming) {
    Simulador s(Config({"\x01  1.250E\x02"}, QByteArray()));
    const Leitor l = Leitor::AbrirPty(s.Pty());
    l.Enviar(QByteArray(1, ENQ));
    EXPECT_EQ(l.Pacote(300), QByteArray());
}

TEST(SimuladorPty, StreamsUnaskedInOrderAndIgnoresRequests) {
    TConfigSimulador c = Config({"R1;", "R2;", "R3;"});
    c.FluxoMs = 100;
    Simulador s(c);
    const Leitor l = Leitor::AbrirPty(s.Pty());
    ::tcflush(l.Fd(), TCIFLUSH); // what went out before the reader came is stale
    l.Enviar(QByteArray(1, ENQ));
    // Twelve bytes are four replies of three bytes, so even a reader that starts at "R1;" sees the
    // last reply repeat.
    const QByteArray recebido = l.Juntar(12, 3000);
    ASSERT_GE(recebido.size(), 12);
    // Every reply whole, in order, the last one repeating; a reader that came late
    // starts further on in the same sequence.
    const QByteArray sequencia("R1;R2;R3;R3;R3;R3;");
    // A start at "R2;" gives index 3, and the 12 bytes from there are "R2;R3;R3;R3;". A start
    // inside a reply, such as "1;R", is found at index 1 and fails the multiple-of-3 check.
    const qsizetype inicio = sequencia.indexOf(recebido.left(3));
    ASSERT_TRUE(inicio >= 0 && inicio % 3 == 0) << recebido.constData();
    EXPECT_EQ(recebido.left(12), sequencia.mid(inicio, 12));
    EXPECT_EQ(s.Sim().PedidosRecebidos(), 0);
}

TEST(SimuladorPty, DelaysAnswersAndSendsThemInPieces) {
    TConfigSimulador c = Config({"0123456789"});
    c.AtrasoMs = 150;
    // Ten bytes go out as 4, 4 and 2, which makes three pieces with two gaps between them.
    c.Pedaco = 4;
    Simulador s(c);
    const Leitor l = Leitor::AbrirPty(s.Pty());
    const auto inicio = Relogio::now();
    l.Enviar(QByteArray(1, ENQ));
    const QByteArray primeiro = l.Pacote(3000);
    const auto chegada = Relogio::now();
    // The first packet may already hold more than one piece if this thread woke late, so only the
    // remainder is asked for.
    const QByteArray resto = l.Juntar(10 - primeiro.size(), 3000);
    const auto fim = Relogio::now();
    EXPECT_EQ(primeiro + resto, QByteArray("0123456789"));
    // Lower bounds only: the scale cannot answer before its delay, nor send its
    // three pieces in less than two gaps.
    EXPECT_GE(chegada - inicio, std::chrono::milliseconds(150));
    EXPECT_GE(fim - inicio, std::chrono::milliseconds(150 + 2 * IntervaloPedacoMs));
    // Two pieces of 4 may have merged by the time of the read, but all ten bytes at once would
    // mean that the reply was not split.
    EXPECT_LE(primeiro.size(), 8);
}

TEST(SimuladorPty, ExclusiveModeLeftByAReaderIsClearedForTheNext) {
    Simulador s(Config({"x"}));
    const QString caminho = s.Pty();
    {
        const Leitor l = Leitor::AbrirPty(caminho);
        // TIOCEXCL makes later opens of the terminal fail with EBUSY for an ordinary user. The
        // inner scope then closes the descriptor without undoing the mode.
        ASSERT_EQ(::ioctl(l.Fd(), TIOCEXCL), 0);
    }
    const Leitor outro = Leitor::AbrirPty(caminho); // root passes exclusive mode anyway
    // Starting at 1 makes the test fail if the open or the ioctl fails, since the loop then ends
    // with the value untouched.
    int exclusivo = 1;
    const auto limite = Relogio::now() + std::chrono::seconds(3);
    // The simulator clears the mode on its own thread at a moment the test cannot know, hence the
    // polling with a limit.
    while (Relogio::now() < limite && ::ioctl(outro.Fd(), TIOCGEXCL, &exclusivo) == 0 && exclusivo)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(exclusivo, 0);
}

TEST(SimuladorPty, PlayingASpeedItAnswersOnlyAReaderAtThatSpeed) {
    TConfigSimulador c = Config({"A1"});
    c.Baud = 4800;
    Simulador s(c);
    const QString caminho = s.Pty();
    {
        const Leitor lento = Leitor::AbrirPty(caminho, B2400);
        lento.Enviar(QByteArray(1, ENQ));
        // The request sent at 2400 gets no reply. The final count of 1 shows that it was not
        // counted either, and the later reader receives just one "A1".
        EXPECT_EQ(lento.Pacote(300), QByteArray());
    }
    const Leitor certo = Leitor::AbrirPty(caminho, B4800);
    certo.Enviar(QByteArray(1, ENQ));
    EXPECT_EQ(certo.Juntar(2, 2000), QByteArray("A1"));
    EXPECT_EQ(s.Sim().PedidosRecebidos(), 1);
}

TEST(SimuladorPty, PlayingASpeedItStreamsOnlyWhileTheReaderIsAtThatSpeed) {
    TConfigSimulador c = Config({"R;"});
    c.FluxoMs = 30;
    c.Baud = 19200;
    Simulador s(c);
    const Leitor l = Leitor::AbrirPty(s.Pty(), B9600);
    ::tcflush(l.Fd(), TCIFLUSH);
    // The wait spans ten periods of 30 ms, so a stream that ignored the speed would show up here.
    EXPECT_EQ(l.Pacote(300), QByteArray());
    struct termios t {};
    ::tcgetattr(l.Fd(), &t);
    // The settings are read back first so that only the speed changes and raw mode stays. The
    // stream must start without the terminal being reopened.
    cfsetspeed(&t, B19200);
    ::tcsetattr(l.Fd(), TCSANOW, &t);
    EXPECT_EQ(l.Juntar(2, 2000), QByteArray("R;"));
}

TEST(SimuladorPty, TheFirstReplyAnswersAsManyReadingsAsAskedWithoutCopies) {
    TConfigSimulador c = Config({"U;", "S;"});
    // With 3 set here, requests one to three get "U;" and requests four and five get "S;".
    c.VezesDaPrimeira = 3;
    Simulador s(c);
    const Leitor l = Leitor::AbrirPty(s.Pty());
    QByteArray recebido;
    for (int i = 0; i < 5; ++i) {
        l.Enviar(QByteArray(1, ENQ));
        recebido += l.Juntar(2, 2000);
    }
    EXPECT_EQ(recebido, QByteArray("U;U;U;S;S;"));

    // As many unstable readings as an int holds: nothing is built up front.
    TConfigSimulador muitas = Config({"U;", "S;"});
    muitas.VezesDaPrimeira = INT_MAX;
    Simulador m(muitas);
    const Leitor lm = Leitor::AbrirPty(m.Pty());
    lm.Enviar(QByteArray(3, ENQ));
    EXPECT_EQ(lm.Juntar(6, 2000), QByteArray("U;U;U;"));
}

TEST(SimuladorTcp, AFloodOfRequestsKeepsOnlyTheNewestRepliesPending) {
    // 200,000 requests from a client that reads nothing meanwhile: answered in full they
    // would be 4 MB.  The first half are answered "a", the second half "b".
    constexpr int pedidos = 200000;
    // Each reply is 20 bytes, 19 letters and a semicolon, so 200,000 of them make 4,000,000 bytes.
    // The letter tells which half of the requests a reply belongs to.
    const QByteArray a = QByteArray(19, 'a') + ';', b = QByteArray(19, 'b') + ';';
    TConfigSimulador c = Config({a, b});
    c.VezesDaPrimeira = pedidos / 2;
    Simulador s(c);
    const QString nome = s.Tcp();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The small receive buffer is set before connecting so that it also limits the window offered
    // to the simulator. Its output then stalls early and replies pile up on its side.
    const int pequeno = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &pequeno, sizeof pequeno);
    struct sockaddr_in endereco {};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(uint16_t(nome.section(QLatin1Char(':'), 2).toInt()));
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
    const Leitor l(fd);
    l.Enviar(QByteArray(pedidos, ENQ));
    const auto limite = Relogio::now() + std::chrono::seconds(20);
    // The count reaches 200,000 only if the simulator goes on reading requests while its own
    // output is stalled.
    while (s.Sim().PedidosRecebidos() < pedidos && Relogio::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(s.Sim().PedidosRecebidos(), pedidos);

    QByteArray recebido;
    // Reading ends after one second without data, because the number of replies that survive is
    // not known in advance.
    for (QByteArray pacote = l.Pacote(1000); !pacote.isEmpty(); pacote = l.Pacote(1000))
        recebido += pacote;
    // What the system buffered and a bounded rest; the newest replies were kept.
    EXPECT_LT(recebido.size(), 1 << 20);
    ASSERT_GE(recebido.size(), RespostasPendentesMaximas * b.size());
    // The last 100,000 requests are answered with `b`, so keeping the newest replies leaves an
    // unbroken run of `b` at the end. Dropping the newest instead would end the data in `a` or in
    // too few `b`.
    EXPECT_TRUE(recebido.endsWith(b.repeated(RespostasPendentesMaximas)));
    // A total divisible by 20 shows that replies are dropped whole. Discarding the rest of a
    // half-sent reply would leave a fragment in the stream.
    EXPECT_EQ(recebido.size() % a.size(), 0);
    // The client is still served.
    l.Enviar(QByteArray(1, ENQ));
    EXPECT_EQ(l.Juntar(b.size(), 2000), b);
}

TEST(SimuladorTcp, ListensOnAFreePortAndAnswersEveryClient) {
    Simulador s(Config({"A1", "B2"}));
    const QString nome = s.Tcp();
    ASSERT_TRUE(nome.startsWith(QStringLiteral("TCP:127.0.0.1:"))) << nome.toStdString();
    EXPECT_GT(nome.section(QLatin1Char(':'), 2).toInt(), 0);
    const Leitor a = Leitor::ConectarTcp(nome);
    const Leitor b = Leitor::ConectarTcp(nome);
    ASSERT_GE(a.Fd(), 0);
    ASSERT_GE(b.Fd(), 0);
    a.Enviar(QByteArray(1, ENQ));
    EXPECT_EQ(a.Juntar(2, 2000), QByteArray("A1"));
    b.Enviar(QByteArray(1, ENQ));
    // The position in the reply list is shared by the clients: `a` used up "A1", so `b` starts at
    // "B2". With a position for each client, `b` would get "A1" here.
    EXPECT_EQ(b.Juntar(2, 2000), QByteArray("B2"));
    a.Enviar(QByteArray(1, ENQ));
    EXPECT_EQ(a.Juntar(2, 2000), QByteArray("B2"));
}

TEST(SimuladorTcp, ListensOnAnIPv6AddressAndNamesItInBrackets) {
    Simulador s(Config({"A1"}));
    const QString nome = s.Tcp(QStringLiteral("::1"));
    ASSERT_TRUE(nome.startsWith(QStringLiteral("TCP:[::1]:"))) << nome.toStdString();
    // The address itself contains colons, so the port is what follows the last one.
    const int porta = nome.mid(nome.lastIndexOf(QLatin1Char(':')) + 1).toInt();
    ASSERT_GT(porta, 0);
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in6 a {};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(uint16_t(porta));
    a.sin6_addr = in6addr_loopback;
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
    const Leitor l(fd);
    l.Enviar(QByteArray(1, ENQ));
    EXPECT_EQ(l.Juntar(2, 2000), QByteArray("A1"));
}

TEST(SimuladorTcp, ABusyPortIsAnErrorWithTheSystemsMessage) {
    Simulador s(Config({"x"}));
    const QString nome = s.Tcp();
    // This one is a bare simulator without a thread, as it is expected to fail before it could
    // run. `s` stays alive and keeps the port taken.
    TSimuladorBalanca outro(Config({"x"}));
    try {
        outro.EscutarTcp(QStringLiteral("127.0.0.1"), nome.section(QLatin1Char(':'), 2).toInt());
        FAIL() << "a port in use was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Address already in use"), std::string::npos) << e.what();
    }
}

TEST(SimuladorTcp, StopsPromptlyWhenAsked) {
    // The fixture is not used here because its destructor would hide the time taken by the stop
    // and the join.
    TSimuladorBalanca sim(Config({"x"}));
    sim.EscutarTcp(QStringLiteral("127.0.0.1"), 0);
    std::thread t([&] { sim.Executar(); });
    // The pause gives the thread time to enter Executar, so that Parar most likely meets a loop
    // already waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto inicio = Relogio::now();
    sim.Parar();
    t.join();
    EXPECT_LT(Relogio::now() - inicio, std::chrono::seconds(2));
}

} // namespace
