// vornbal-par-balanca --control PORT --link PREFIX [--null-modem]
// Plays a scale for a Windows test under Wine: links the slave side of a fresh
// pseudo-terminal as PREFIXn (the first free n from 10, e.g. .../dosdevices/com12,
// which is COM12 to Windows programs), connects to the test on 127.0.0.1:PORT, says
// "COMn", then answers one line per command line until the test hangs up, and
// removes the link.  Bytes travel as hexadecimal, "-" standing for none:
//   RESPONDER trigger reply...  ATRASAR ms  FATIAR size ms  PARAR 0|1  ENVIAR bytes
//   DESLIGAR                    -> OK
//   RECEBIDO -> bytes   PEDIDOS -> n   ESPERAR n ms -> 1|0
//   CHEGADA i -> microseconds since byte i came, or "-"
//   LINHA -> "baud databits parity stopbits flow" as the line was set (9600 8 N 1 -)
// With --null-modem it plays no scale: socat joins two fresh pseudo-terminals linked
// as PREFIXn and PREFIXm, a null modem between two Windows programs; the peer says
// "COMn COMm" and keeps the pair until the test hangs up.
//
// vornbal-par-balanca --interrupt PROGRAM ARGUMENT...
// Sends SIGINT to the process whose command line is the Windows PROGRAM (its file
// name) with exactly these arguments, a program the test started under Wine, which
// takes the signal as the console's Ctrl+C; and ends.
#include "BalancaPty.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

#include <algorithm>

#include <arpa/inet.h>
#include <asm/termbits.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
QByteArray Hex(const QByteArray& bytes) {
    return bytes.isEmpty() ? QByteArray("-") : bytes.toHex();
}
QByteArray DeHex(const QByteArray& texto) {
    return texto == "-" ? QByteArray() : QByteArray::fromHex(texto);
}

// The line settings the Windows program gave the port, read from the slave side.
QByteArray Linha(int escravo) {
    struct termios2 t {};
    if (::ioctl(escravo, TCGETS2, &t) != 0) return "? ? ? ? ?";
    const int bits[] = {5, 6, 7, 8};
    const char paridade = !(t.c_cflag & PARENB)  ? 'N'
                          : (t.c_cflag & CMSPAR) ? ((t.c_cflag & PARODD) ? 'M' : 'S')
                          : (t.c_cflag & PARODD) ? 'O'
                                                 : 'E';
    const char* fluxo = (t.c_cflag & CRTSCTS) ? "rtscts" : (t.c_iflag & (IXON | IXOFF)) ? "xonxoff" : "-";
    return QByteArray::number(t.c_ospeed) + ' ' + QByteArray::number(bits[(t.c_cflag & CSIZE) >> 4]) + ' ' +
           paridade + ' ' + ((t.c_cflag & CSTOPB) ? '2' : '1') + ' ' + fluxo;
}

QByteArray Executar(TBalancaPty& balanca, const QList<QByteArray>& p) {
    const QByteArray& comando = p.value(0);
    if (comando == "RESPONDER" && p.size() >= 2) {
        QList<QByteArray> respostas;
        for (qsizetype i = 2; i < p.size(); ++i)
            respostas << DeHex(p[i]);
        const QByteArray gatilho = DeHex(p[1]);
        balanca.Responder(gatilho.isEmpty() ? '\0' : gatilho[0], respostas);
    } else if (comando == "ATRASAR" && p.size() == 2) {
        balanca.Atrasar(p[1].toInt());
    } else if (comando == "FATIAR" && p.size() == 3) {
        balanca.Fatiar(p[1].toInt(), p[2].toInt());
    } else if (comando == "PARAR" && p.size() == 2) {
        balanca.PararLeitura(p[1] == "1");
    } else if (comando == "ENVIAR" && p.size() == 2) {
        balanca.Enviar(DeHex(p[1]));
    } else if (comando == "DESLIGAR") {
        balanca.Desligar();
    } else if (comando == "RECEBIDO") {
        return Hex(balanca.Recebido());
    } else if (comando == "PEDIDOS") {
        return QByteArray::number(balanca.Pedidos());
    } else if (comando == "ESPERAR" && p.size() == 3) {
        return balanca.EsperarRecebido(p[1].toInt(), p[2].toInt()) ? "1" : "0";
    } else if (comando == "CHEGADA" && p.size() == 2) {
        const qsizetype i = p[1].toLongLong();
        if (i >= balanca.Recebido().size()) return "-";
        const auto ha = std::chrono::steady_clock::now() - balanca.ChegadaDoByte(i);
        return QByteArray::number(qint64(std::chrono::duration_cast<std::chrono::microseconds>(ha).count()));
    } else if (comando == "LINHA") {
        return Linha(balanca.DescritorEscravo());
    } else {
        return "ERRO " + comando;
    }
    return "OK";
}

bool EnviarTudo(int s, const QByteArray& bytes) {
    for (qsizetype feito = 0; feito < bytes.size();) {
        const ssize_t n = ::send(s, bytes.constData() + feito, size_t(bytes.size() - feito), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        feito += n;
    }
    return true;
}

int Conectar(int porta) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s < 0 || ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error(std::string("connect: ") + std::strerror(errno));
    return s;
}

// The first free PREFIXn from 10 on, taken by a link to `alvo`: tests running side by
// side each take a COM number of their own.
int TomarLink(const std::string& prefixo, const std::string& alvo) {
    for (int n = 10; n <= 255; ++n) {
        if (::symlink(alvo.c_str(), (prefixo + std::to_string(n)).c_str()) == 0) return n;
        if (errno != EEXIST) break;
    }
    throw std::runtime_error("no free COM link at " + prefixo);
}

// Waits until the control connection closes.
void EsperarFim(int s) {
    char buf[256];
    for (;;) {
        const ssize_t n = ::recv(s, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EINTR)) return;
    }
}

// The null modem: two numbers held by placeholder links, which socat replaces by its
// pseudo-terminals.  Each terminal becomes the controlling terminal of a session of
// the pair's own (the peer's, and a child's), for the reason the scale's is (main).
void ModemNulo(int porta, const std::string& prefixo) {
    const int a = TomarLink(prefixo, "/nonexistent"), b = TomarLink(prefixo, "/nonexistent");
    const std::string linkA = prefixo + std::to_string(a), linkB = prefixo + std::to_string(b);
    const std::string opcoes = ",raw,echo=0";
    const pid_t socat = ::fork();
    if (socat == 0) {
        ::setsid();
        ::execlp("socat", "socat", ("pty,link=" + linkA + opcoes).c_str(),
                 ("pty,link=" + linkB + opcoes).c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto pronto = [](const std::string& link) {
        char alvo[64] = {};
        return ::readlink(link.c_str(), alvo, sizeof alvo - 1) > 0 && std::strncmp(alvo, "/dev/", 5) == 0;
    };
    for (int vez = 0; vez < 500 && !(pronto(linkA) && pronto(linkB)); ++vez)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    pid_t segura = -1;
    if (pronto(linkA) && pronto(linkB)) {
        std::signal(SIGHUP, SIG_IGN);
        if (::setsid() >= 0) ::open(linkA.c_str(), O_RDWR | O_CLOEXEC);
        segura = ::fork();
        if (segura == 0) {
            if (::setsid() >= 0) ::open(linkB.c_str(), O_RDWR);
            ::pause();
            ::_exit(0);
        }
        try {
            const int s = Conectar(porta);
            EnviarTudo(s, "COM" + QByteArray::number(a) + " COM" + QByteArray::number(b) + '\n');
            EsperarFim(s);
            ::close(s);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vornbal-par-balanca: %s\n", e.what());
        }
    }
    for (const pid_t filho : {segura, socat}) {
        if (filho <= 0) continue;
        ::kill(filho, SIGTERM);
        ::waitpid(filho, nullptr, 0);
    }
    ::unlink(linkA.c_str());
    ::unlink(linkB.c_str());
}
// SIGINT to each process whose command line is `programa` (its file name, after the
// last slash or backslash) with `argumentos`; how many there were.  Wine gives a
// Windows process the Windows command line as its own.
int Interromper(const QByteArray& programa, const QList<QByteArray>& argumentos) {
    int quantos = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numero = false;
        const int n = pid.toInt(&numero);
        if (!numero || n == ::getpid()) continue;
        QFile linha(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!linha.open(QIODevice::ReadOnly)) continue;
        QList<QByteArray> partes = linha.readAll().split('\0');
        while (!partes.isEmpty() && partes.last().isEmpty())
            partes.removeLast();
        if (partes.isEmpty()) continue;
        const QByteArray nome = partes.takeFirst();
        const qsizetype barra = std::max(nome.lastIndexOf('/'), nome.lastIndexOf('\\'));
        if (nome.mid(barra + 1) != programa || partes != argumentos) continue;
        if (::kill(n, SIGINT) == 0) ++quantos;
    }
    return quantos;
}
} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--interrupt") == 0) {
        QList<QByteArray> argumentos;
        for (int i = 3; i < argc; ++i)
            argumentos << argv[i];
        return Interromper(argv[2], argumentos) > 0 ? 0 : 1;
    }
    int porta = 0;
    std::string prefixo;
    bool modemNulo = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--null-modem") == 0) modemNulo = true;
        if (i + 1 >= argc) continue;
        if (std::strcmp(argv[i], "--control") == 0) porta = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--link") == 0) prefixo = argv[i + 1];
    }
    if (porta <= 0 || prefixo.empty()) {
        std::fprintf(stderr, "usage: vornbal-par-balanca --control PORT --link PREFIX [--null-modem]\n"
                             "       vornbal-par-balanca --interrupt PROGRAM [ARGUMENT]...\n");
        return 2;
    }
    try {
        if (modemNulo) {
            ModemNulo(porta, prefixo);
            return 0;
        }
        TBalancaPty balanca;
        // The pseudo-terminal is the controlling terminal of a session of the peer's
        // own, so that no other session can take it.  Wine's server is a session leader
        // without a terminal and opens a COM port's device without O_NOCTTY: it took one
        // of the peers' terminals as its own, and such terminals were hung up under the
        // reading program while their scale was still writing (reads ended "broken",
        // replies never came).  The hang-up a test asks for (DESLIGAR) must not end the
        // peer, which still answers the test.
        std::signal(SIGHUP, SIG_IGN);
        if (::setsid() >= 0) ::ioctl(balanca.DescritorEscravo(), TIOCSCTTY, 0);
        const int n = TomarLink(prefixo, balanca.Caminho().toStdString());
        const std::string link = prefixo + std::to_string(n);
        const int s = Conectar(porta);
        EnviarTudo(s, "COM" + QByteArray::number(n) + '\n');
        QByteArray pendente;
        char buf[4096];
        for (;;) {
            const qsizetype fim = pendente.indexOf('\n');
            if (fim >= 0) {
                const QByteArray linha = pendente.left(fim).trimmed();
                pendente.remove(0, fim + 1);
                if (!EnviarTudo(s, Executar(balanca, linha.split(' ')) + '\n')) break;
                continue;
            }
            const ssize_t lido = ::recv(s, buf, sizeof buf, 0);
            if (lido < 0 && errno == EINTR) continue;
            if (lido <= 0) break;
            pendente.append(buf, lido);
        }
        ::close(s);
        ::unlink(link.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vornbal-par-balanca: %s\n", e.what());
        return 1;
    }
    return 0;
}
