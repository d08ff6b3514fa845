// vornbal simulate: a scale of the chosen model on a pseudo-terminal, a serial port
// (Windows) or a TCP port.
#include "VornCliApoio.h"
#include "VornCliComandos.h"
#include "VornCliEscuta.h"
#include "VornCliLinkPty.h"
#include "VornCliPortaSimulada.h"

#include "VornDevice.h"
#include "VornErros.h"
#include "VornNomeTcp.h"
#include "VornPortas.h"
#include "VornSimBalanca.h"
#include "VornSimQuadros.h"
#include "VornUtil.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Models that never ask send on their own; a scale for them streams unless told
// another interval.
constexpr int FluxoDosQueNaoPedem = 200;

// The function given to AoPedirParada takes no arguments, so it finds the simulator through this
// pointer. It is set only while ComandoSimulate has one to run; when null, a stop request does
// nothing.
TSimuladorBalanca* Simulador = nullptr;
void PararSimulador() {
    if (Simulador) Simulador->Parar();
}

// "pty", a serial port where this system plays on one (COMn), or "TCP:HOST:PORT" with
// the port to bind (0 picks a free one); an IPv6 host in brackets, TCP:[::1]:4001, as
// readers write it.
enum class TTipoPonto { Pty, Serial, Tcp };
struct TPontoCli {
    TTipoPonto tipo = TTipoPonto::Pty;
    QString nome; // the serial port, or the TCP host
    int porta = 0;
};
TPontoCli LerPonto(const QString& texto) {
    if (texto.compare(QStringLiteral("pty"), Qt::CaseInsensitive) == 0) return {};
    const TVornDeviceType tipo = TipoDaPorta(texto);
    if (tipo == dtTCP) {
        const TVornNomeTcp nome = LerNomeTcp(texto);
        if (nome.IPv6SemColchetes) throw EUso(RecusaIPv6SemColchetes(texto));
        const std::optional<int> porta = nome.NumeroDaPorta(0);
        if (!nome.Host.isEmpty() && porta) return {TTipoPonto::Tcp, nome.Host, *porta};
    }
    if (tipo == dtSerial && SimulaEmPortaSerial()) return {TTipoPonto::Serial, texto, 0};
    throw EUso(QStringLiteral("--port takes %1, not '%2'")
                   .arg(SimulaEmPortaSerial() ? QStringLiteral("COMn or TCP:HOST:PORT")
                                              : QStringLiteral("pty or TCP:HOST:PORT"),
                        texto));
}

// The speed of --params, read by the device's own rules (so the simulator refuses
// what a reader would), with the device's default speed when BAUD is not given.
int VelocidadeDosParametros(const QString& parametros) {
    // The device serves only to parse the settings; it is never activated, so no port is touched.
    TVornDevice device;
    try {
        device.SetParamsString(parametros);
    } catch (const std::exception& e) {
        throw EUso(MensagemDe(e));
    }
    return device.Baud();
}

} // namespace

int ComandoSimulate(const QStringList& argumentos) {
    QCommandLineParser p;
    p.setApplicationDescription(
        (SimulaEmPortaSerial()
             ? QStringLiteral("Plays a scale of MODEL.  Prints the port to read from as the first line (the\n"
                              "COM port, or TCP:HOST:PORT with the port bound), then serves until Ctrl+C,\n"
                              "Ctrl+Break or WM_CLOSE.")
             : QStringLiteral("Plays a scale of MODEL.  Prints the port to read from as the first line (a\n"
                              "pseudo-terminal path, the --link path, or TCP:HOST:PORT with the port bound), "
                              "then serves until\n"
                              "SIGINT or SIGTERM.")) +
        QStringLiteral("  Each request the model sends (ENQ; \"P\" for Magna; \"W\" for\n"
                       "Magellan) is answered with the next reply, the last one repeating.  A client keeps\n"
                       "at most %1 replies pending; beyond them the oldest not yet begun is dropped.")
            .arg(RespostasPendentesMaximas));
    p.addOptions({
        OpcaoModelo(),
        {QStringLiteral("port"),
         (SimulaEmPortaSerial()
              ? QStringLiteral("COMn (a serial port: one end of a null modem to the reader's) or ")
              : QStringLiteral("pty (default) or ")) +
             QStringLiteral("TCP:HOST:PORT (port 0 picks a free one; IPv6: TCP:[::1]:0)."),
         QStringLiteral("PORT")},
        {QStringLiteral("weight"), QStringLiteral("Build valid replies of the model for this weight in kg."),
         QStringLiteral("KG")},
        {QStringLiteral("unstable"), QStringLiteral("With --weight: the first N readings are unstable."),
         QStringLiteral("N")},
        {QStringLiteral("reply-hex"),
         QStringLiteral("A literal reply in hex; repeat the option (or add HEX arguments) for more."),
         QStringLiteral("HEX")},
        {QStringLiteral("stream"),
         QStringLiteral("Send the next reply every MS ms, unasked (requests are then not answered). Default "
                        "200 for Lider and Libratek, which never ask."),
         QStringLiteral("MS")},
        {QStringLiteral("delay"), QStringLiteral("Wait MS ms before answering a request."),
         QStringLiteral("MS")},
        {QStringLiteral("chunk"),
         QStringLiteral("Send each reply in pieces of N bytes, %1 ms apart.").arg(IntervaloPedacoMs),
         QStringLiteral("N")},
        {QStringLiteral("link"),
         QStringLiteral("With a pty: a symbolic link at PATH to it, a stable name like /dev/serial/by-id's "
                        "(an old link there is replaced); removed when the simulator stops."),
         QStringLiteral("PATH")},
        {QStringLiteral("params"),
         SimulaEmPortaSerial()
             ? QStringLiteral("The COM port's line settings, e.g. \"BAUD=4800 DATA=7 PARITY=E\" (default: "
                              "the device's, as a reader's).")
             : QStringLiteral(
                   "Line settings the scale plays, e.g. \"BAUD=4800 DATA=7 PARITY=E\" (pty only): a "
                   "reader at another speed gets no answer."),
         QStringLiteral("STRING")},
        OpcaoSeparadorDecimal(QStringLiteral(
            "The decimal mark of Saturno replies, which must match the reader's (default: the locale's).")),
    });
    p.addPositionalArgument(QStringLiteral("HEX"), QStringLiteral("More literal replies, after --reply-hex."),
                            QStringLiteral("[HEX...]"));
    const QString detalhes =
        QStringLiteral("Replies built by --weight, one reading each (a weight finer than the model's\n"
                       "resolution is rounded, with a note on stderr):\n"
                       "  balNenhum, balGenerica  STX, the weight in 7 characters (001.250), ETX: read\n"
                       "                          them with --pos-ini 2 --pos-fim 7\n"
                       "  balToledo               layout A (22 bytes, three implied decimals)\n"
                       "  balToledo2180           five lines, the weight in tenths\n"
                       "  balLucasTec             four lines of net, tare and gross\n"
                       "  balLibratek             \"ST\" (\"US\" unstable), four decimals in bytes 7-15\n"
                       "  balSaturno              the decimal mark of --decimal-separator (the reader's)\n"
                       "  balLider, balLibratek   stream every 200 ms unless --stream says otherwise\n"
                       "  balToledo2090, balMagna have no unstable reply (--unstable is refused)\n"
                       "With --params the scale answers (or streams) only while the reader's line runs at\n"
                       "its speed (BAUD, 9600 when not given).  A pseudo-terminal shows its reader's speed\n"
                       "and nothing else: data bits and parity cannot be told apart there.\n"
                       "Example:  vornbal simulate --model balToledo --weight 1.25 &\n"
                       "          vornbal read --model balToledo --port /dev/pts/N\n");
    if (!AnalisarComando(p, QStringLiteral("simulate"), argumentos, detalhes)) return SaidaOk;

    const TVornBALModelo modelo = LerModeloObrigatorio(p);
    const TPontoCli ponto =
        LerPonto(p.isSet(QStringLiteral("port")) ? p.value(QStringLiteral("port")) : QStringLiteral("pty"));
    AplicarSeparadorDecimal(p);
    const bool comParametros = p.isSet(QStringLiteral("params"));
    if (comParametros && ponto.tipo == TTipoPonto::Tcp)
        throw EUso(SimulaEmPortaSerial()
                       ? QStringLiteral("--params needs a serial port (a TCP port has no line speed)")
                       : QStringLiteral("--params needs a pseudo-terminal (a TCP port has no line speed)"));
    const bool comPeso = p.isSet(QStringLiteral("weight"));
    const bool comHex = p.isSet(QStringLiteral("reply-hex"));
    if (comPeso == comHex) throw EUso(QStringLiteral("give either --weight or --reply-hex"));
    if (!comHex && !p.positionalArguments().isEmpty())
        throw EUso(QStringLiteral("unexpected argument '%1'").arg(p.positionalArguments().first()));
    if (!comPeso && p.isSet(QStringLiteral("unstable")))
        throw EUso(QStringLiteral("--unstable needs --weight"));

    TConfigSimulador config;
    if (comPeso) {
        bool ok = false;
        const double peso = p.value(QStringLiteral("weight")).toDouble(&ok);
        if (!ok) throw EUso(QStringLiteral("--weight takes a number of kg, not '%1'").arg(p.value("weight")));
        const int instaveis = LerInteiroOpcional(p, QStringLiteral("unstable"), 0, 0);
        try {
            config.Respostas = ConstruirRespostas(modelo, peso, instaveis > 0, SeparadorDecimal());
            config.VezesDaPrimeira = std::max(instaveis, 1);
        } catch (const std::invalid_argument& e) {
            throw EUso(NomeModelo(modelo) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
        const double enviado = PesoRepresentado(modelo, peso);
        if (enviado != peso)
            EscreverErro(QStringLiteral("note: %1 sends %2 kg (its resolution)")
                             .arg(NomeModelo(modelo), NumeroC(enviado)));
    } else {
        for (const QString& t : p.values(QStringLiteral("reply-hex")) + p.positionalArguments()) {
            const std::optional<QByteArray> r = LerHex(t);
            if (!r) throw EUso(QStringLiteral("bad hex reply '%1'").arg(t));
            config.Respostas << *r;
        }
    }
    config.Pedidos = FichaModelo(modelo).PedidoDeLeitura();
    const int fluxoPadrao = config.Pedidos.isEmpty() ? FluxoDosQueNaoPedem : 0;
    config.FluxoMs = LerInteiroOpcional(p, QStringLiteral("stream"), 1, fluxoPadrao);
    config.AtrasoMs = LerInteiroOpcional(p, QStringLiteral("delay"), 0, 0);
    config.Pedaco = LerInteiroOpcional(p, QStringLiteral("chunk"), 1, 0);
    // A pseudo-terminal's scale hears only a reader at its speed; a serial port is
    // given the settings themselves.
    if (comParametros && ponto.tipo == TTipoPonto::Pty)
        config.Baud = VelocidadeDosParametros(p.value(QStringLiteral("params")));

    const QString link = p.value(QStringLiteral("link"));
    if (!link.isEmpty() && ponto.tipo != TTipoPonto::Pty)
        throw EUso(QStringLiteral("--link needs a pty port"));

    // The serial port with the line settings a reader of the model has: the device's,
    // or those of --params.
    TVornDevice serial;
    if (ponto.tipo == TTipoPonto::Serial)
        PrepararEscuta(serial, ponto.nome, p.value(QStringLiteral("params")));

    TSimuladorBalanca simulador(config);
    QString nome;
    if (ponto.tipo == TTipoPonto::Serial) {
        if (!AbrirEscuta(serial)) return SaidaPorta;
        nome = simulador.UsarSerial(serial);
    } else {
        try {
            nome = ponto.tipo == TTipoPonto::Pty ? simulador.AbrirPty()
                                                 : simulador.EscutarTcp(ponto.nome, ponto.porta);
            if (!link.isEmpty()) CriarLinkPty(link, nome);
        } catch (const std::exception& e) {
            EscreverErro(QString::fromUtf8(e.what()));
            return SaidaPorta;
        }
    }
    Simulador = &simulador;
    AoPedirParada(PararSimulador);
    EscreverLinha(link.isEmpty() ? nome : link);
    int saida = SaidaOk;
    try {
        ExecutarAtePedirParada([&] { simulador.Executar(); });
    } catch (const std::exception& e) {
        EscreverErro(QStringLiteral("port '%1' failed: %2").arg(nome, MensagemDe(e)));
        saida = SaidaErro;
    }
    Simulador = nullptr;
    if (!link.isEmpty()) RemoverLinkPty(link, nome);
    serial.Desativar();
    return saida;
}
