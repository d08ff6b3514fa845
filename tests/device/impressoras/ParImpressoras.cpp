// vornbal-par-impressoras start|stop FOLDER
// The printers of the Windows suites under Wine.  Wine's spooler takes its printers
// from CUPS when the first program of a prefix that loads it starts, and keeps them
// for every program started while that one lives; so the server and its queues are
// made on the Linux side before any Windows program of those tests starts.
//
// start: runs, in a session of its own, a private CUPS server with two raw queues,
// "Balcao" and "Cozinha" (the default), each sending its jobs to a loopback listener
// of its own on a free port; returns once they exist, and the peer goes on until
// stopped.  In FOLDER:
//   cups.sock            the server (a link to its socket): CUPS_SERVER of the tests
//   motivo               why no server can run here, when none can (nothing else then)
//   QUEUE.titulos        the titles of the queue's jobs, oldest first, one per line
//   QUEUE.conexoes       how many connections its listener took (one per job)
//   QUEUE.bin            every byte its listener received, all jobs one after another
// The three files of a queue are replaced, in that order, whenever bytes come.
// stop: ends the peer that start left running in FOLDER and waits for it.
#include "CupsPrivado.h"
#include "ServidorTcp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cups/cups.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t sParar = 0;

bool Gravar(const QString& caminho, const QByteArray& dados) {
    QSaveFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size() && f.commit();
}

QByteArray Titulos(const QString& fila) {
    cups_job_t* trabalhos = nullptr;
    const int n = cupsGetJobs(&trabalhos, fila.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QByteArray texto;
    for (int i = 0; i < n; ++i)
        texto += QByteArray(trabalhos[i].title) + '\n';
    cupsFreeJobs(n, trabalhos);
    return texto;
}

struct TFila {
    QString Nome;
    std::unique_ptr<TServidorTcp> Escuta;
    qsizetype Gravados = -1;
};

// The server, its queues and their records, until asked to stop; `pronto` gets one
// byte once the queues exist (or the reason why none can was written).
int Servir(const QString& pasta, int pronto) {
    int argc = 1;
    char nome[] = "vornbal-par-impressoras";
    char* argv[] = {nome, nullptr};
    QCoreApplication app(argc, argv);
    const QString socket = pasta + "/cups.sock";
    TCupsPrivado cups;
    QString motivo = cups.Motivo();
    if (motivo.isEmpty() && size_t(QFile::encodeName(socket).size()) >= sizeof(sockaddr_un::sun_path))
        motivo = "the server's socket path is too long for a Unix socket: " + socket;
    std::vector<TFila> filas;
    for (const char* fila : {"Balcao", "Cozinha"}) {
        if (!motivo.isEmpty()) break;
        filas.push_back({QString::fromLatin1(fila), std::make_unique<TServidorTcp>()});
        motivo = cups.CriarFila(filas.back().Nome, filas.back().Escuta->Porta());
    }
    if (motivo.isEmpty()) motivo = cups.DefinirPadrao("Cozinha");
    if (motivo.isEmpty() && !QFile::link(cups.Socket(), socket)) motivo = "cannot link " + socket;
    const auto registrar = [&] {
        for (TFila& f : filas) {
            const QByteArray recebido = f.Escuta->Recebido();
            if (recebido.size() == f.Gravados) continue;
            const QString base = pasta + '/' + f.Nome;
            Gravar(base + ".titulos", Titulos(f.Nome));
            Gravar(base + ".conexoes", QByteArray::number(f.Escuta->Conexoes()) + '\n');
            Gravar(base + ".bin", recebido);
            f.Gravados = recebido.size();
        }
    };
    if (motivo.isEmpty())
        registrar();
    else
        Gravar(pasta + "/motivo", motivo.toUtf8() + '\n');
    const char um = 1;
    [[maybe_unused]] const auto escrito = ::write(pronto, &um, 1);
    ::close(pronto);
    const QString pid = pasta + "/pid";
    while (motivo.isEmpty() && !sParar && QFile::exists(pid)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        registrar();
    }
    return 0;
}

qint64 PidGravado(const QString& pasta) {
    QFile f(pasta + "/pid");
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
}

// Ends the peer recorded in `pasta`, if it still runs (a process of that name only:
// the number may have been given to another since), and waits until it is gone.
bool Parar(const QString& pasta) {
    const qint64 pid = PidGravado(pasta);
    if (pid <= 0) return true;
    QFile linha(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (linha.open(QIODevice::ReadOnly) && linha.readAll().contains("vornbal-par-impressoras")) {
        ::kill(pid_t(pid), SIGTERM);
        const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (::kill(pid_t(pid), 0) == 0 && PidGravado(pasta) == pid) {
            if (std::chrono::steady_clock::now() > prazo) {
                std::fprintf(stderr, "vornbal-par-impressoras: peer %lld did not stop\n", pid);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    QFile::remove(pasta + "/pid");
    return true;
}

int Iniciar(const QString& pasta) {
    if (!Parar(pasta)) return 1;
    QDir(pasta).removeRecursively();
    if (!QDir().mkpath(pasta)) {
        std::fprintf(stderr, "vornbal-par-impressoras: cannot make %s\n", qPrintable(pasta));
        return 1;
    }
    int canal[2];
    if (::pipe2(canal, O_CLOEXEC) != 0) return 1;
    const pid_t filho = ::fork();
    if (filho < 0) return 1;
    if (filho == 0) {
        // Nothing of the caller's stays open: CTest waits for the outputs of a test
        // to close.
        ::close(canal[0]);
        ::setsid();
        const int nada = ::open("/dev/null", O_RDONLY);
        const int log =
            ::open(QFile::encodeName(pasta + "/log").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(nada, 0);
        ::dup2(log, 1);
        ::dup2(log, 2);
        ::close(nada);
        ::close(log);
        std::signal(SIGTERM, [](int) { sParar = 1; });
        std::signal(SIGHUP, SIG_IGN);
        Gravar(pasta + "/pid", QByteArray::number(qint64(::getpid())) + '\n');
        const int r = Servir(pasta, canal[1]);
        QFile::remove(pasta + "/pid");
        ::_exit(r);
    }
    ::close(canal[1]);
    pollfd p{canal[0], POLLIN, 0};
    char c = 0;
    const bool pronto = ::poll(&p, 1, 120000) == 1 && ::read(canal[0], &c, 1) == 1;
    ::close(canal[0]);
    QFile motivo(pasta + "/motivo");
    if (motivo.open(QIODevice::ReadOnly))
        std::fprintf(stderr, "vornbal-par-impressoras: no printers: %s", motivo.readAll().constData());
    if (!pronto) {
        QFile log(pasta + "/log");
        log.open(QIODevice::ReadOnly);
        std::fprintf(stderr, "vornbal-par-impressoras: the peer did not come up\n%s",
                     log.readAll().constData());
        Parar(pasta);
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "stop") != 0)) {
        std::fprintf(stderr, "usage: vornbal-par-impressoras start|stop FOLDER\n");
        return 2;
    }
    const QString pasta = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    if (std::strcmp(argv[1], "start") == 0) return Iniciar(pasta);
    return Parar(pasta) ? 0 : 1;
}
