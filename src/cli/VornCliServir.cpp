// vornbal serve: the scale service (src/serve) from the command line.
#include "VornCliApoio.h"
#include "VornCliComandos.h"

#include "VornConfigArquivo.h"
#include "VornConfigBalanca.h"
#include "VornErros.h"
#include "VornMqttConfig.h"
#include "VornOpcoesBalanca.h"
#include "VornParamsString.h"
#include "VornSegredo.h"
#include "VornServico.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkInterface>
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
        // Link-local addresses are left out: an IPv6 one works only together with an interface
        // name, which differs from machine to machine.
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
        // Trimming drops blanks and a carriage return around the token, so a file saved with CRLF
        // line ends gives the same token as one saved with LF.
        token = LerSegredo(arquivo).trimmed();
    } catch (const EVornErro& e) {
        // Becomes a usage error, so an unreadable token file ends with SaidaUso and names the
        // option at fault.
        throw EUso(QStringLiteral("--token-file: ") + e.Mensagem());
    }
    // all_of is true for an empty token, so the length test below is what refuses an empty first
    // line; 15 characters are refused, 16 pass.
    const bool caracteresOk = std::all_of(token.begin(), token.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               QByteArrayView("-._~+/=").contains(c);
    });
    if (token.size() < 16 || !caracteresOk)
        throw EUso(QStringLiteral("--token-file: the first line must be a token of at least 16 characters "
                                  "(letters, digits, - . _ ~ + / =)"));
    return token;
}

// The one scale of the command line, each option through its row of the table.
TVornConfigBalanca BalancaDaLinha(const QCommandLineParser& p) {
    // BalancaDasOpcoes asks for the options through the first function and takes their names, as
    // typed on the command line, from the second.
    return BalancaDasOpcoes(
        [&p](const TOpcaoBalanca& o) -> std::optional<QString> {
            const QString opcao = QLatin1String(o.Opcao);
            // An option not given comes back as nullopt, which keeps it apart from one given with
            // an empty value. ComandoServe has registered the rows of OpcoesBalanca with the
            // parser before this runs.
            return p.isSet(opcao) ? std::optional(p.value(opcao)) : std::nullopt;
        },
        [](const TOpcaoBalanca& o) { return QStringLiteral("--") + QLatin1String(o.Opcao); });
}

// The broker of the configuration file's [mqtt] section with the --mqtt options over
// it, which win; nothing when neither names one.
std::optional<TVornMqttConfig> LerMqtt(const QCommandLineParser& p, std::optional<TVornMqttConfig> config) {
    try {
        for (const TOpcaoMqtt& o : OpcoesMqtt)
            if (p.isSet(QLatin1String(o.Opcao))) {
                // The defaults are laid down once, at the first MQTT option found when the file
                // had no [mqtt] section. With a section, its values stay and only the options
                // given replace theirs.
                if (!config) config = ConfigMqttPadrao();
                DefinirOpcaoMqtt(*config, QLatin1String(o.Chave),
                                 o.Valor ? p.value(QLatin1String(o.Opcao)) : QStringLiteral("true"));
            }
        // Checked after the options are merged, so a value missing from the file may come from the
        // command line, and the order of the options does not matter.
        if (config) ValidarConfigMqtt(*config);
    } catch (const EVornErro& e) {
        throw EUso(e.Mensagem());
    }
    return config;
}

// `texto` broken at blanks into lines of at most 80 columns, as --help shows a
// paragraph; two blanks after a sentence stay unless a line breaks there.
QString Paragrafo(const QString& texto) {
    // Greedy filling: each word joins the current line if the line, the pending blanks and the
    // word fit in 80 columns. After 75 columns and one blank, a word of 4 still fits (80) while
    // one of 5 starts a new line. A word longer than 80 columns stays whole on its own line.
    constexpr qsizetype Colunas = 80;
    QString saida;
    QString linha;
    QString branco;
    for (const QString& palavra : texto.split(QLatin1Char(' '))) {
        // Splitting "a.  b" gives "a.", an empty word and "b"; the empty word adds a second blank
        // to the one already pending, so the double blank survives.
        if (palavra.isEmpty()) {
            branco += QLatin1Char(' ');
            continue;
        }
        if (!linha.isEmpty() && linha.size() + branco.size() + palavra.size() > Colunas) {
            saida += linha + QLatin1Char('\n');
            linha.clear();
        }
        // Pending blanks are dropped at the start of a line, so a broken line never begins
        // indented.
        linha += (linha.isEmpty() ? QString() : branco) + palavra;
        branco = QStringLiteral(" ");
    }
    return saida + linha + QLatin1Char('\n');
}

// "a, b, c": the names a table gives, for --help.
template <class T, std::size_t N> QString Nomes(const std::array<T, N>& tabela, const char* T::*nome) {
    QStringList nomes;
    // The member pointer lets one function serve both option tables. Rows without that name (a
    // null pointer) are skipped, so an option that has no file key does not show up in the list of
    // keys.
    for (const T& linha : tabela)
        if (linha.*nome) nomes << QLatin1String(linha.*nome);
    return nomes.join(QStringLiteral(", "));
}

} // namespace

// Settles and checks the whole configuration before anything starts: scales from the file or the
// options, then listening addresses, origins, token and broker. Mistakes found on the way raise
// EUso, which ExecutarComando turns into SaidaUso. Only then is the service started, and the event
// loop runs until a signal ends it.
int ComandoServe(const QStringList& argumentos) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Serves scales to web pages and programs: HTTP JSON and WebSocket on 127.0.0.1:8765.\n"
        "One scale from the options, or several from --config FILE (an INI file, one section\n"
        "per scale).  Each scale is kept open in its own thread and reopened when its port fails.\n"
        "Runs until SIGINT or SIGTERM; an address that cannot be bound ends it with exit 1."));
    // The options come from the same table that gives the file keys for the help text and the list
    // of options excluded by --config, so a new row reaches all three.
    for (const TOpcaoBalanca& o : OpcoesBalanca)
        p.addOption({QLatin1String(o.Opcao), QLatin1String(o.Descricao), QLatin1String(o.Valor)});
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
            Paragrafo(QStringLiteral("In the --config file each scale is a section named by its id, with the "
                                     "keys %1 (model and port required); the scale options above then "
                                     "exclude --config.  The MQTT options can also be keys of an [mqtt] "
                                     "section of the file (%2); the command line wins.  The key discovery "
                                     "takes true or false.  See man vornbal.conf.")
                          .arg(Nomes(OpcoesBalanca, &TOpcaoBalanca::Chave),
                               Nomes(OpcoesMqtt, &TOpcaoMqtt::Chave)))))
        return SaidaOk;
    SemArgumentos(p);

    TVornConfigServico config;
    std::optional<TVornMqttConfig> mqttDoArquivo;
    try {
        if (p.isSet(QStringLiteral("config"))) {
            // A scale option beside --config is refused instead of being ignored, since it could
            // not say which of the file's scales it is meant for.
            for (const TOpcaoBalanca& o : OpcoesBalanca)
                if (p.isSet(QLatin1String(o.Opcao)))
                    throw EUso(
                        QStringLiteral("--%1 and --config exclude each other").arg(QLatin1String(o.Opcao)));
            TVornConfigArquivo arquivo = LerConfigArquivo(p.value(QStringLiteral("config")));
            config.Balancas = std::move(arquivo.Balancas);
            mqttDoArquivo = std::move(arquivo.Mqtt);
        } else {
            // Only the absence of both is caught here; with just one of them, BalancaDaLinha goes
            // on with what was given.
            if (!p.isSet(QStringLiteral("model")) && !p.isSet(QStringLiteral("port")))
                throw EUso(QStringLiteral("give --model and --port, or --config"));
            config.Balancas << BalancaDaLinha(p);
        }
    } catch (const std::invalid_argument& e) {
        // A bad value in the file or in an option is the user's mistake, so it leaves as a usage
        // error with SaidaUso and not as a general failure.
        throw EUso(QString::fromUtf8(e.what()));
    }
    // Neither case below stops the service: both are warnings on settings that can still be
    // served, and each names the scale by its id so that one among several can be found.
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
    // The file's broker is moved in as the base; the result is empty, and MQTT stays off, when
    // neither the file nor the command line names one.
    config.Mqtt = LerMqtt(p, std::move(mqttDoArquivo));
    // Discovery is checked here and not in LerMqtt because it needs the ids of the scales together
    // with the merged broker settings.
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

    // Set up before the service starts, so a signal during start-up is already handled. The object
    // is kept in a variable, and being declared before servico it is also destroyed after it.
    const auto parada = EncerrarLacoNosSinais();

    TVornServico servico(config);
    quint16 porta = 0;
    try {
        // Iniciar returns the port in use, and the message below shows that one instead of
        // config.Porta.
        porta = servico.Iniciar();
    } catch (const std::exception& e) {
        EscreverErro(QString::fromUtf8(e.what()));
        return SaidaErro;
    }
    EscreverErro(QStringLiteral("serving %1 on %2")
                     .arg(Contagem(config.Balancas.size(), QStringLiteral("scale"), QStringLiteral("scales")),
                          EnderecosUteis(config.Enderecos, porta).join(QStringLiteral(" "))));
    // Only --config can lead here, since the option path adds one scale; that is why the message
    // can name the file.
    if (config.Balancas.isEmpty())
        EscreverErro(
            QStringLiteral("no scale to serve yet: add a section for one to %1 (see man vornbal.conf), "
                           "then restart the service")
                .arg(QFileInfo(p.value(QStringLiteral("config"))).absoluteFilePath()));
    const int saida = QCoreApplication::exec();
    // Called once the event loop has ended and before the exit code goes back, so the service
    // closes down while the application object still exists.
    servico.Encerrar();
    return saida;
}
