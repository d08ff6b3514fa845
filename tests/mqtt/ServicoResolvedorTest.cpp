// A broker whose name the resolver never answers: the service runs in a private
// network namespace with only its own loopback, whose resolv.conf names 127.0.0.1,
// where a UDP socket is bound and never read.  The MQTT client sits in the resolver
// while HTTP answers at once and SIGTERM ends the service at once.
#include "ApoioCli.h"
#include "ClienteTcp.h"
#include "ParteReal.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Bounds that only stop a hung run; the resolver here waits 30 s per query.
constexpr int LimiteMs = 5000;

// Exit codes of the child when its private namespace cannot be made.
constexpr int SemEspaco = 90;

// Between fork and exec: a network of its own (loopback up, a silent UDP socket on
// 127.0.0.1:53 that stays open through exec) and a mount table of its own with
// `resolv` bound over /etc/resolv.conf.  Only system calls.
void EspacoPrivado(const char* resolv) {
    if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(resolv, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
        ::_exit(SemEspaco);
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq lo{};
    std::strcpy(lo.ifr_name, "lo");
    if (s < 0 || ::ioctl(s, SIOCGIFFLAGS, &lo) != 0) ::_exit(SemEspaco);
    lo.ifr_flags = short(lo.ifr_flags | IFF_UP);
    sockaddr_in dns{};
    dns.sin_family = AF_INET;
    dns.sin_port = htons(53);
    dns.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::ioctl(s, SIOCSIFFLAGS, &lo) != 0 ||
        ::bind(s, reinterpret_cast<const sockaddr*>(&dns), sizeof dns) != 0)
        ::_exit(SemEspaco);
}

// A TCP socket in the network namespace of process `pid`; -1 when it cannot be made.
int SocketNaRedeDe(qint64 pid) {
    const int propria = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const int alheia =
        ::open(QByteArray("/proc/" + QByteArray::number(pid) + "/ns/net").constData(), O_RDONLY | O_CLOEXEC);
    int s = -1;
    if (propria >= 0 && alheia >= 0 && ::setns(alheia, CLONE_NEWNET) == 0) {
        s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::setns(propria, CLONE_NEWNET) != 0) std::abort(); // the test thread must not stay there
    }
    for (int fd : {propria, alheia})
        if (fd >= 0) ::close(fd);
    return s;
}

// Bytes waiting unread on the namespace's 127.0.0.1:53: the resolver's queries.
qint64 ConsultasSemResposta(qint64 pid) {
    QFile udp(QStringLiteral("/proc/%1/net/udp").arg(pid));
    if (!udp.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& linha : udp.readAll().split('\n')) {
        const QList<QByteArray> campos = linha.simplified().split(' ');
        if (campos.size() > 4 && campos[1] == "0100007F:0035")
            return campos[4].split(':').value(1).toLongLong(nullptr, 16);
    }
    return 0;
}

TEST(ServicoResolvedor, ABrokerNameTheResolverNeverAnswersHoldsUpNothing) {
    EXIGIR_PARTE_REAL(::geteuid() == 0,
                      QStringLiteral("a private network namespace (unshare -n -m) needs root; not run"));
    QTemporaryDir pasta;
    const QString resolv = pasta.filePath(QStringLiteral("resolv.conf"));
    QFile f(resolv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("nameserver 127.0.0.1\noptions timeout:30 attempts:1\n");
    f.close();
    const QByteArray caminhoResolv = QFile::encodeName(resolv);

    TSimuladorCli sim({"--model", "balToledo", "--weight", "1.5"});
    QProcess servico;
    servico.setChildProcessModifier([&caminhoResolv] { EspacoPrivado(caminhoResolv.constData()); });
    servico.start(QStringLiteral(VORNBAL_EXE),
                  {"serve", "--model", "balToledo", "--port", sim.Porta(), "--listen", "127.0.0.1:0",
                   "--mqtt", "mqtt://broker.vornbal.test", "--service-id", "lane1"});
    ASSERT_TRUE(servico.waitForStarted());
    QString erros;
    const QRegularExpression servindo(QStringLiteral("serving 1 scale on http://127.0.0.1:(\\d+)/"));
    QRegularExpressionMatch m;
    RodarEventos(LimiteMs, [&] {
        erros += QString::fromUtf8(servico.readAllStandardError());
        m = servindo.match(erros);
        return m.hasMatch() || servico.state() == QProcess::NotRunning;
    });
    if (servico.state() == QProcess::NotRunning && servico.exitCode() == SemEspaco)
        EXIGIR_PARTE_REAL(false, QStringLiteral("a private network namespace cannot be made here"));
    ASSERT_TRUE(m.hasMatch()) << "the service waits for the resolver before it serves: "
                              << erros.toStdString();
    const quint16 porta = quint16(m.captured(1).toUInt());

    ASSERT_TRUE(RodarEventos(LimiteMs, [&] {
        erros += QString::fromUtf8(servico.readAllStandardError());
        return erros.contains(QStringLiteral("scale1 online"));
    })) << erros.toStdString();
    ASSERT_TRUE(RodarEventos(LimiteMs, [&] { return ConsultasSemResposta(servico.processId()) > 0; }))
        << "no query reached the silent resolver";
    for (const char* caminho : {"/v1/health", "/v1/scales/scale1/weight", "/v1/scales"}) {
        TClienteTcp cliente(porta, false, SocketNaRedeDe(servico.processId()));
        ASSERT_TRUE(cliente.Get(caminho)) << caminho;
        const auto r = cliente.LerResposta(LimiteMs);
        ASSERT_TRUE(r) << caminho << " held up by the resolver";
        EXPECT_EQ(r->Status(), 200) << caminho << ' ' << r->Corpo.toStdString();
    }
    EXPECT_GT(ConsultasSemResposta(servico.processId()), 0) << "the resolver answered after all";

    servico.terminate();
    ASSERT_TRUE(servico.waitForFinished(LimiteMs)) << "SIGTERM waits for the resolver";
    EXPECT_EQ(servico.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(servico.exitCode(), 0) << QString::fromUtf8(servico.readAllStandardError()).toStdString();
}

} // namespace
