// vornbal sniff: every chunk a port receives, as it comes, optionally after a request.
#include "VornCliApoio.h"
#include "VornCliComandos.h"
#include "VornCliEscuta.h"

#include "VornDevice.h"
#include "VornUtil.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>

namespace {

// Longest a wait for bytes runs before the stop signals are looked at again.
constexpr qint64 OlharParadaMs = 100;

// Set by the stop handler, on Windows from another thread than the loop's.
std::atomic<bool> ParadaPedida{false};
void PedirParada() {
    ParadaPedida = true;
}

QString LinhaDoPedaco(const QByteArray& pedaco, qint64 ms, bool json) {
    // Text and hex go into one arg call, which fills both places in a single pass; in separate
    // calls, a "%4" among the received bytes would be taken for the place of the hex.
    if (!json)
        return QStringLiteral("%1\t%2\t%3\t%4")
            .arg(ms)
            .arg(pedaco.size())
            .arg(TraduzirNaoImprimiveis(pedaco), QString::fromLatin1(pedaco.toHex(' ')));
    QJsonObject objeto;
    objeto.insert(QStringLiteral("elapsed_ms"), ms);
    objeto.insert(QStringLiteral("bytes"), pedaco.size());
    objeto.insert(QStringLiteral("text"), TraduzirNaoImprimiveis(pedaco));
    // Hex without blanks here, with blanks in the tabbed form: the bytes 02 31 give "0231" and "02
    // 31".
    objeto.insert(QStringLiteral("hex"), QString::fromLatin1(pedaco.toHex()));
    return QString::fromUtf8(QJsonDocument(objeto).toJson(QJsonDocument::Compact));
}

} // namespace

int ComandoSniff(const QStringList& argumentos) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Prints every chunk the port receives, as it arrives: the milliseconds since the\n"
        "port opened, the byte count, the bytes with control bytes spelled out as the\n"
        "communication log spells them ([STX], [CR], [200] ...) and the bytes in hex, separated\n"
        "by tabs.  With --send the request goes out once at the start, or every MS ms with\n"
        "--every.  Runs until --duration, SIGINT or SIGTERM, then releases the port."));
    p.addOptions({
        {QStringLiteral("port"), QStringLiteral("Port: /dev/ttyUSB0, COM1 (= /dev/ttyS0), TCP:host[:port]."),
         QStringLiteral("PORT")},
        {QStringLiteral("params"),
         QStringLiteral("Line settings, e.g. \"BAUD=4800 DATA=7 PARITY=E STOP=1\"."),
         QStringLiteral("STRING")},
        {QStringLiteral("send"), QStringLiteral("Bytes to send, in hex (\"05\" is ENQ)."),
         QStringLiteral("HEX")},
        {QStringLiteral("every"), QStringLiteral("With --send: send again every MS ms."),
         QStringLiteral("MS")},
        {QStringLiteral("duration"), QStringLiteral("Stop after S seconds."), QStringLiteral("S")},
        {QStringLiteral("json"),
         QStringLiteral("One JSON object per chunk: {\"elapsed_ms\", \"bytes\", \"text\", \"hex\"}.")},
    });
    if (!AnalisarComando(p, QStringLiteral("sniff"), argumentos, QString())) return SaidaOk;
    SemArgumentos(p);
    if (!p.isSet(QStringLiteral("port"))) throw EUso(QStringLiteral("--port is required"));
    std::optional<QByteArray> pedido;
    if (p.isSet(QStringLiteral("send"))) {
        pedido = LerHex(p.value(QStringLiteral("send")));
        if (!pedido || pedido->isEmpty())
            throw EUso(
                QStringLiteral("--send takes bytes in hex, not '%1'").arg(p.value(QStringLiteral("send"))));
    }
    const std::optional<int> intervalo = LerInteiroSeDado(p, QStringLiteral("every"), 1);
    if (intervalo && !pedido) throw EUso(QStringLiteral("--every needs --send"));
    const std::optional<int> segundos = LerInteiroSeDado(p, QStringLiteral("duration"), 1);
    const bool json = p.isSet(QStringLiteral("json"));

    TVornDevice device;
    PrepararEscuta(device, p.value(QStringLiteral("port")), p.value(QStringLiteral("params")));
    ParadaPedida = false;
    AoPedirParada(PedirParada);
    if (!AbrirEscuta(device)) return SaidaPorta;
    EscreverErro(QStringLiteral("listening on %1").arg(device.Porta()));

    QElapsedTimer relogio;
    relogio.start();
    // A deadline that never comes is the far end of time, so the loop compares plain
    // numbers and waits for whichever comes first.
    constexpr qint64 Nunca = std::numeric_limits<qint64>::max();
    const qint64 fim = segundos ? qint64(*segundos) * 1000 : Nunca;
    qint64 proximoEnvio = pedido ? 0 : Nunca;
    ExecutarAtePedirParada([&] {
        while (!ParadaPedida) {
            qint64 agora = relogio.elapsed();
            if (agora >= fim) break;
            if (agora >= proximoEnvio) {
                device.EnviaString(*pedido);
                // A late turn does not bunch the next requests up.
                proximoEnvio = intervalo ? std::max(proximoEnvio + *intervalo, agora + 1) : Nunca;
                agora = relogio.elapsed();
            }
            const qint64 espera = std::min({OlharParadaMs, fim - agora, proximoEnvio - agora});
            const QByteArray pedaco = device.Receber(int(espera));
            if (!pedaco.isEmpty()) EscreverLinha(LinhaDoPedaco(pedaco, relogio.elapsed(), json));
        }
    });
    device.Desativar();
    return SaidaOk;
}
