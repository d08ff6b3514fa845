// vornbal serve: the scale service (src/serve) from the command line.
#include "VornCliApoio.h"
#include "VornCliComandos.h"

#include "VornCentral.h"
#include "VornErros.h"
#include "VornMqttConfig.h"
#include "VornParamsString.h"
#include "VornSegredo.h"
#include "VornServico.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QSettings>
#include <QUrl>

namespace {

// "HOST:PORT", "[::1]:PORT" or "HOST" (port 8765); "localhost" is both loopback
// addresses, since a browser may try either.
std::pair<QList<QHostAddress>, quint16> LerEscuta(const QString& texto) {
    const QUrl url(QStringLiteral("http://") + texto);
    const bool local = url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    const QHostAddress endereco(url.host());
    const int porta = url.port(8765);
    if (!url.isValid() || (endereco.isNull() && !local) || porta < 0 || !url.path().isEmpty() ||
        !url.userInfo().isEmpty())
        throw EUso(QStringLiteral("--listen takes ADDRESS[:PORT] (an IP address or localhost), not '%1'")
                       .arg(texto));
    if (local)
        return {{QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)},
                quint16(porta)};
    return {{endereco}, quint16(porta)};
}

// Where a browser reaches the service: each address itself, or for an address that
// stands for every interface (0.0.0.0, ::) the loopback address and this machine's
// own addresses.
QStringList EnderecosUteis(const QList<QHostAddress>& escutados, quint16 porta) {
    QList<QHostAddress> enderecos;
    for (const QHostAddress& endereco : escutados) {
        if (endereco != QHostAddress::AnyIPv4 && endereco != QHostAddress::AnyIPv6 &&
            endereco != QHostAddress::Any) {
            enderecos << endereco;
            continue;
        }
        const bool v6 = endereco != QHostAddress::AnyIPv4;
        enderecos << (v6 ? QHostAddress(QHostAddress::LocalHostIPv6) : QHostAddress(QHostAddress::LocalHost));
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (!a.isLoopback() && !a.isLinkLocal() && (a.protocol() == QAbstractSocket::IPv4Protocol || v6))
                enderecos << a;
    }
    QStringList urls;
    for (const QHostAddress& a : enderecos) {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(a.toString());
        url.setPort(porta);
        url.setPath(QStringLiteral("/"));
        urls << url.toString();
    }
    return urls;
}

// An origin as browsers send it: scheme://host[:port], nothing after.
QString LerOrigem(const QString& texto) {
    const QUrl url(texto, QUrl::StrictMode);
    const bool ok = url.isValid() &&
                    (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
                    !url.host().isEmpty() && url.path().isEmpty() && !url.hasQuery() && !url.hasFragment() &&
                    url.userInfo().isEmpty();
    if (!ok)
        throw EUso(QStringLiteral("--allow-origin takes an origin such as https://pos.example.com, not '%1'")
                       .arg(texto));
    return texto;
}

// The token: the file's first line (see LerSegredo), at least 16 characters a cookie
// and a header carry unchanged.
QByteArray LerToken(const QString& arquivo) {
    QByteArray token;
    try {
        token = LerSegredo(arquivo).trimmed();
    } catch (const EVornErro& e) {
        throw EUso(QStringLiteral("--token-file: ") + e.Mensagem());
    }
    const bool caracteresOk = std::all_of(token.begin(), token.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               QByteArrayView("-._~+/=").contains(c);
    });
    if (token.size() < 16 || !caracteresOk)
        throw EUso(QStringLiteral("--token-file: the first line must be a token of at least 16 characters "
                                  "(letters, digits, - . _ ~ + / =)"));
    return token;
}

TVornConfigBalanca BalancaDaLinha(const QCommandLineParser& p) {
    TVornConfigBalanca c;
    c.Modelo = LerModeloObrigatorio(p);
    if (!p.isSet(QStringLiteral("port"))) throw EUso(QStringLiteral("--port is required (or --config)"));
    c.Porta = p.value(QStringLiteral("port"));
    c.Params = p.value(QStringLiteral("params"));
    c.ArqLOG = p.value(QStringLiteral("log"));
    if (p.isSet(QStringLiteral("id"))) c.Id = p.value(QStringLiteral("id"));
    if (p.isSet(QStringLiteral("mode"))) {
        const auto modo = LerModo(p.value(QStringLiteral("mode")));
        if (!modo) throw EUso(QStringLiteral("--mode takes demand, monitor or poll"));
        c.Modo = *modo;
    }
    c.IntervaloMs = LerInteiroOpcional(p, QStringLiteral("interval"), 1, c.IntervaloMs);
    c.PosIni = LerInteiroSeDado(p, QStringLiteral("pos-ini"), 0);
    c.PosFim = LerInteiroSeDado(p, QStringLiteral("pos-fim"), 0);
    if (!IdValido(c.Id))
        throw EUso(QStringLiteral("--id takes letters, digits, '-', '_' and '.' (at most 64)"));
    try {
        ValidarConfigBalanca(c,
                             [](const char* chave) { return QStringLiteral("--") + QLatin1String(chave); });
    } catch (const std::invalid_argument& e) {
        throw EUso(QString::fromUtf8(e.what()));
    }
    return c;
}

// The broker from the [mqtt] section of the configuration file and the --mqtt options,
// which win; nothing when neither names one.
std::optional<TVornMqttConfig> LerMqtt(const QCommandLineParser& p) {
    TVornMqttConfig config = ConfigMqttPadrao();
    bool algum = false;
    try {
        if (p.isSet(QStringLiteral("config"))) {
            QSettings ini(p.value(QStringLiteral("config")), QSettings::IniFormat);
            ini.beginGroup(QStringLiteral("mqtt"));
            for (const QString& chave : ini.childKeys()) {
                DefinirOpcaoMqtt(config, chave, ini.value(chave).toStringList().join(QLatin1Char(',')));
                algum = true;
            }
        }
        for (const TOpcaoMqtt& o : OpcoesMqtt)
            if (p.isSet(QLatin1String(o.Opcao))) {
                DefinirOpcaoMqtt(config, QLatin1String(o.Chave),
                                 o.Valor ? p.value(QLatin1String(o.Opcao)) : QStringLiteral("true"));
                algum = true;
            }
        if (!algum) return std::nullopt;
        ValidarConfigMqtt(config);
    } catch (const EVornErro& e) {
        throw EUso(e.Mensagem());
    }
    return config;
}

} // namespace

int ComandoServe(const QStringList& argumentos) {
    // Every scale's thread waits on its port with Qt's own poll()-based event loop
    // rather than GLib's, which does more on every wake-up (and a scale's thread wakes
    // for every frame).  Qt reads this when a thread starts: it holds for the scales'
    // threads started below, not for the main thread, whose loop exists already.
    qputenv("QT_NO_GLIB", "1");
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Serves scales to web pages and programs: HTTP JSON and WebSocket on 127.0.0.1:8765.\n"
        "One scale from the options, or several from --config FILE (an INI file, one section\n"
        "per scale).  Each scale is kept open in its own thread and reopened when its port fails.\n"
        "Runs until SIGINT or SIGTERM; an address that cannot be bound ends it with exit 1."));
    p.addOptions({
        OpcaoModelo(),
        {QStringLiteral("port"),
         QStringLiteral("Serial port (any path, e.g. /dev/serial/by-id/...) or TCP:host:port."),
         QStringLiteral("PORT")},
        {QStringLiteral("params"), QStringLiteral("Line settings, e.g. \"BAUD=19200 DATA=7 PARITY=E\"."),
         QStringLiteral("STRING")},
        {QStringLiteral("mode"), QStringLiteral("demand (default), monitor or poll."),
         QStringLiteral("MODE")},
        {QStringLiteral("interval"),
         QStringLiteral("Poll interval in ms (default 200); monitor mode reads each frame as it arrives."),
         QStringLiteral("MS")},
        {QStringLiteral("id"), QStringLiteral("The scale's id in the API (default scale1)."),
         QStringLiteral("ID")},
        {QStringLiteral("log"), QStringLiteral("Communication log file (appended)."), QStringLiteral("FILE")},
    });
    p.addOptions(OpcoesPosicoes());
    p.addOptions({
        {QStringLiteral("config"), QStringLiteral("INI file with one section per scale."),
         QStringLiteral("FILE")},
        {QStringLiteral("listen"),
         QStringLiteral("ADDRESS[:PORT] to listen on (default 127.0.0.1:8765); localhost is 127.0.0.1 "
                        "and ::1."),
         QStringLiteral("ADDR")},
        {QStringLiteral("allow-origin"),
         QStringLiteral("A web origin whose pages may call the service (repeatable)."),
         QStringLiteral("ORIGIN")},
        {QStringLiteral("token-file"),
         QStringLiteral("File whose first line is the token every request must carry (required to listen "
                        "on anything but loopback)."),
         QStringLiteral("FILE")},
        OpcaoSeparadorDecimal(),
    });
    for (const TOpcaoMqtt& o : OpcoesMqtt)
        p.addOption({QLatin1String(o.Opcao), QLatin1String(o.Descricao), QLatin1String(o.Valor)});
    if (!AnalisarComando(
            p, QStringLiteral("serve"), argumentos,
            QStringLiteral("The MQTT options can also be keys of an [mqtt] section of the --config\n"
                           "file (url, ca, prefix, service_id, qos, user, password_file, discovery,\n"
                           "discovery_prefix); the command line wins.  The key discovery takes true\n"
                           "or false.\n")))
        return SaidaOk;
    SemArgumentos(p);

    TVornConfigServico config;
    if (p.isSet(QStringLiteral("config"))) {
        for (const char* opcao :
             {"model", "port", "params", "mode", "interval", "id", "log", "pos-ini", "pos-fim"})
            if (p.isSet(QLatin1String(opcao)))
                throw EUso(QStringLiteral("--%1 and --config exclude each other").arg(QLatin1String(opcao)));
        try {
            config.Balancas = LerConfigBalancas(p.value(QStringLiteral("config")));
        } catch (const std::invalid_argument& e) {
            throw EUso(QString::fromUtf8(e.what()));
        }
    } else {
        if (!p.isSet(QStringLiteral("model")) && !p.isSet(QStringLiteral("port")))
            throw EUso(QStringLiteral("give --model and --port, or --config"));
        config.Balancas << BalancaDaLinha(p);
    }
    for (const TVornConfigBalanca& b : config.Balancas) {
        for (const QString& chave : ChavesDesconhecidas(b.Params))
            EscreverErro(
                QStringLiteral("warning: scale %1: unknown line setting '%2' (ignored)").arg(b.Id, chave));
        if (b.Modo == TVornModoLeitura::Monitor && RespondeAPedidos(b.Modelo))
            EscreverErro(
                QStringLiteral("warning: scale %1: %2 answers requests; in monitor mode it is read only "
                               "if the scale sends by itself (use mode poll or demand)")
                    .arg(b.Id, NomeModelo(b.Modelo)));
    }
    AplicarSeparadorDecimal(p);
    if (p.isSet(QStringLiteral("listen")))
        std::tie(config.Enderecos, config.Porta) = LerEscuta(p.value(QStringLiteral("listen")));
    for (const QString& origem : p.values(QStringLiteral("allow-origin")))
        config.Acesso.OrigensPermitidas << LerOrigem(origem);
    if (p.isSet(QStringLiteral("token-file")))
        config.Acesso.Token = LerToken(p.value(QStringLiteral("token-file")));
    config.Mqtt = LerMqtt(p);
    if (config.Mqtt) {
        QStringList ids;
        for (const TVornConfigBalanca& b : config.Balancas)
            ids << b.Id;
        try {
            ValidarDescoberta(*config.Mqtt, ids);
        } catch (const EVornErro& e) {
            throw EUso(e.Mensagem());
        }
    }
    for (const QHostAddress& endereco : config.Enderecos)
        if (!endereco.isLoopback() && config.Acesso.Token.isEmpty())
            throw EUso(QStringLiteral("listening on %1 needs --token-file").arg(endereco.toString()));

    const auto parada = EncerrarLacoNosSinais();

    TVornServico servico(config);
    quint16 porta = 0;
    try {
        porta = servico.Iniciar();
    } catch (const std::exception& e) {
        EscreverErro(QString::fromUtf8(e.what()));
        return SaidaErro;
    }
    EscreverErro(QStringLiteral("serving %1 on %2")
                     .arg(Contagem(config.Balancas.size(), QStringLiteral("scale"), QStringLiteral("scales")),
                          EnderecosUteis(config.Enderecos, porta).join(QStringLiteral(" "))));
    if (config.Balancas.isEmpty())
        EscreverErro(
            QStringLiteral("no scale to serve yet: add a section for one to %1 (see man vornbal.conf), "
                           "then restart the service")
                .arg(QFileInfo(p.value(QStringLiteral("config"))).absoluteFilePath()));
    const int saida = QCoreApplication::exec();
    servico.Encerrar();
    return saida;
}
