// A WebSocket client that stops reading while a scale streams: the service drops that
// client's oldest messages, stays bounded and keeps serving everybody else.
#include "ApoioServico.h"
#include "BalancaPty.h"
#include "TransmissaoContinua.h"

#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>

namespace {

// Bounds for waits; they only stop a hung run, far above what an idle machine needs.
constexpr int ProntoMs = 60000;

// A raw WebSocket client that shakes hands and then reads only when told to.  Its receive
// buffer and its segments are the smallest the system allows, set before connecting so
// that the service's side sees them from the start: little of what the service sends
// fits on the way, and the rest backs up in the service.
class TClienteLento {
public:
    TClienteLento(quint16 porta, const QByteArray& caminho) {
        fFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int buffer = 1024; // the system raises it to its minimum
        const int segmento = 536;
        ::setsockopt(fFd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        ::setsockopt(fFd, IPPROTO_TCP, TCP_MAXSEG, &segmento, sizeof segmento);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_port = htons(porta);
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fFd, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) != 0) return;
        const QByteArray pedido = "GET " + caminho +
                                  " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(porta) +
                                  "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                  "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                  "Sec-WebSocket-Version: 13\r\n\r\n";
        if (::send(fFd, pedido.constData(), size_t(pedido.size()), MSG_NOSIGNAL) != pedido.size()) return;
        // The answer's head only, a byte at a time: what follows it stays unread.
        QByteArray cabeca;
        while (!cabeca.endsWith("\r\n\r\n") && cabeca.size() < 4096) {
            const QByteArray b = Receber(1, ProntoMs);
            if (b.isEmpty()) return;
            cabeca += b;
        }
        fAceito = cabeca.startsWith("HTTP/1.1 101");
    }
    ~TClienteLento() {
        if (fFd >= 0) ::close(fFd);
    }
    TClienteLento(const TClienteLento&) = delete;
    TClienteLento& operator=(const TClienteLento&) = delete;

    bool Aceito() const { return fAceito; }

    // Reads the text messages that come until `ultima` holds for one or `ms` pass.
    QList<QJsonObject> LerAte(const std::function<bool(const QJsonObject&)>& ultima, int ms) {
        QList<QJsonObject> mensagens;
        const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        QByteArray dados;
        while (std::chrono::steady_clock::now() < limite) {
            const int resta = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      limite - std::chrono::steady_clock::now())
                                      .count());
            const QByteArray pedaco = Receber(65536, std::max(resta, 1));
            if (pedaco.isEmpty()) break;
            dados += pedaco;
            // Server frames: FIN and opcode, a length of 7 bits, or 126 and 16 bits, or
            // 127 and 64 bits, never masked.
            for (;;) {
                if (dados.size() < 2) break;
                const auto byte = [&](qsizetype i) { return quint64(quint8(dados[i])); };
                quint64 tamanho = byte(1) & 0x7f;
                qsizetype cabeca = 2;
                if (tamanho == 126) {
                    if (dados.size() < 4) break;
                    tamanho = byte(2) << 8 | byte(3);
                    cabeca = 4;
                } else if (tamanho == 127) {
                    if (dados.size() < 10) break;
                    tamanho = 0;
                    for (int i = 2; i < 10; ++i)
                        tamanho = tamanho << 8 | byte(i);
                    cabeca = 10;
                }
                if (quint64(dados.size() - cabeca) < tamanho) break;
                if ((byte(0) & 0x0f) == 1) {
                    mensagens << QJsonDocument::fromJson(dados.mid(cabeca, qsizetype(tamanho))).object();
                    if (ultima(mensagens.last())) return mensagens;
                }
                dados.remove(0, cabeca + qsizetype(tamanho));
            }
        }
        return mensagens;
    }

private:
    // Up to `n` bytes, waiting at most `ms` for the first; empty on time-out or close.
    QByteArray Receber(int n, int ms) {
        struct pollfd pf {
            fFd, POLLIN, 0
        };
        if (::poll(&pf, 1, ms) <= 0) return QByteArray();
        QByteArray b(n, Qt::Uninitialized);
        const ssize_t lidos = ::recv(fFd, b.data(), size_t(n), 0);
        return lidos > 0 ? b.left(lidos) : QByteArray();
    }

    int fFd = -1;
    bool fAceito = false;
};

// A value of the service's Prometheus text, e.g. "vornbal_live_dropped_messages_total".
std::optional<qint64> Metrica(TClienteHttp& http, const TServicoCli& servico, const QByteArray& nome) {
    const TRespostaHttp r = http.Obter(servico.Url("/metrics"));
    for (const QByteArray& linha : r.Corpo.split('\n'))
        if (linha.startsWith(nome + ' ')) return linha.mid(nome.size() + 1).toLongLong();
    return std::nullopt;
}

TEST(ServicoClienteLento, ASlowClientLosesItsOldestMessagesAndHoldsUpNobody) {
    TBalancaPty balanca;
    TServicoCli servico({"--model", "balFilizola", "--port", balanca.Caminho(), "--mode", "monitor"});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();
    ASSERT_TRUE(
        RodarEventos(ProntoMs, [&] { return servico.Erros().contains(QStringLiteral("scale1 online")); }));
    TClienteLento lento(quint16(QUrl(servico.Base()).port()), "/v1/live");
    ASSERT_TRUE(lento.Aceito());
    TClienteWs rapido(servico.UrlWs("/v1/live"));
    ASSERT_TRUE(rapido.Conectar());

    // A new weight in every frame, so every frame is a change sent to both clients:
    // far more than the slow client's path and the service's 64 KiB hold for it.
    constexpr int Quadros = 4000;
    const double ultimoPeso = Quadros / 1000.0;
    QList<QByteArray> quadros;
    for (int g = 1; g <= Quadros; ++g)
        quadros << QByteArray::fromHex(QuadroFilizola(g).toLatin1());
    const auto final = [&](const QJsonObject& m) { return m.value("weight").toDouble() == ultimoPeso; };
    {
        TTransmissaoContinua fluxo(balanca, quadros, 1);
        // The other client follows to the last frame.
        ASSERT_GE(rapido.Esperar(final, 2 * ProntoMs), 0) << rapido.Mensagens.size() << " messages\n"
                                                          << servico.Erros().toStdString();
    }

    // The service still answers at once, while the slow client reads nothing.
    TClienteHttp http;
    EXPECT_EQ(http.Obter(servico.Url("/v1/health")).Status, 200);
    const std::optional<qint64> descartadas = Metrica(http, servico, "vornbal_live_dropped_messages_total");
    const std::optional<qint64> naFila = Metrica(http, servico, "vornbal_live_queued_messages");
    ASSERT_TRUE(descartadas && naFila);
    EXPECT_GT(*descartadas, 0);
    EXPECT_LE(*naFila, 64); // one client's queue at most
    EXPECT_EQ(Metrica(http, servico, "vornbal_live_clients"), 2);

    // Reading at last, the slow client gets what was on its way and then the newest
    // messages, the last weight included; readings in between are gone.
    const QList<QJsonObject> recebidas = lento.LerAte(final, ProntoMs);
    ASSERT_FALSE(recebidas.isEmpty()) << servico.Erros().toStdString();
    EXPECT_TRUE(final(recebidas.last()))
        << QJsonDocument(recebidas.last()).toJson().toStdString() << servico.Erros().toStdString();
    bool lacuna = false;
    qint64 seq = -1;
    for (const QJsonObject& m : recebidas) {
        if (!m.contains(QStringLiteral("seq"))) continue;
        lacuna = lacuna || (seq >= 0 && m.value("seq").toInteger() > seq + 1);
        seq = m.value("seq").toInteger();
    }
    EXPECT_TRUE(lacuna);

    // A service that crashed or met a sanitizer error under the load shows it here, with
    // its log, instead of as a message that never came.
    EXPECT_EQ(servico.Parar(), 0) << servico.Erros().toStdString();
}

} // namespace
