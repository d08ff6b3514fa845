#include "VornConfigServico.h"

#include "VornConfigArquivo.h"
#include "VornErros.h"
#include "VornOpcoesBalanca.h"
#include "VornSegredo.h"

#include <QUrl>

#include <algorithm>

namespace {

// "HOST:PORT", "[::1]:PORT" or "HOST" (port 8765); "localhost" is both loopback
// addresses, since a browser may try either.
void DefinirEscuta(TVornConfigServico& config, const QString& texto, const QString& nome) {
    const QUrl url(QStringLiteral("http://") + texto);
    const bool local = url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    const QHostAddress endereco(url.host());
    const int porta = url.port(8765);
    if (!url.isValid() || (endereco.isNull() && !local) || porta < 0 || !url.path().isEmpty() ||
        !url.userInfo().isEmpty())
        RecusarOpcao(nome,
                     QStringLiteral("ADDRESS[:PORT] (an IP address or localhost), not '%1'").arg(texto));
    config.Enderecos = local ? QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost),
                                                   QHostAddress(QHostAddress::LocalHostIPv6)}
                             : QList<QHostAddress>{endereco};
    config.Porta = quint16(porta);
}

// Origins as browsers send them, scheme://host[:port] and nothing after, separated by
// blanks.
void DefinirOrigens(TVornConfigServico& config, const QString& texto, const QString& nome) {
    QStringList origens;
    for (const QString& origem : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QUrl url(origem, QUrl::StrictMode);
        // The form an address bar shows, with its path: the origin is what comes before.
        if (url.isValid() && url.path() == QLatin1String("/") && !url.hasQuery() && !url.hasFragment())
            RecusarOpcao(nome, QStringLiteral("an origin has no path, not '%1' (did you mean %2?)")
                                   .arg(origem, origem.chopped(1)));
        const bool ok = url.isValid() &&
                        (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
                        !url.host().isEmpty() && url.path().isEmpty() && !url.hasQuery() &&
                        !url.hasFragment() && url.userInfo().isEmpty();
        if (!ok)
            RecusarOpcao(nome,
                         QStringLiteral("an origin such as https://pos.example.com, not '%1'").arg(origem));
        // A browser's Origin is compared byte for byte, and browsers send it one way:
        // scheme and host in lower case, the host in ASCII, no default port.
        QUrl comoEnviada;
        comoEnviada.setScheme(url.scheme());
        comoEnviada.setHost(url.host());
        const int padrao = url.scheme() == QLatin1String("https") ? 443 : 80;
        if (url.port() != -1 && url.port() != padrao) comoEnviada.setPort(url.port());
        const QString enviada = comoEnviada.toString(QUrl::FullyEncoded);
        if (enviada != origem)
            RecusarOpcao(nome, QStringLiteral("browsers send this origin as %1, so '%2' would never match")
                                   .arg(enviada, origem));
        origens << origem;
    }
    config.Acesso.OrigensPermitidas = origens;
}

// The token: the file's first line (see LerSegredo), at least 16 characters a cookie
// and a header carry unchanged.
void DefinirToken(TVornConfigServico& config, const QString& arquivo, const QString& nome) {
    QByteArray token;
    try {
        token = LerSegredo(arquivo).trimmed();
    } catch (const EVornErro& e) {
        RecusarOpcao(nome, e.Mensagem());
    }
    const bool caracteresOk = std::all_of(token.begin(), token.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               QByteArrayView("-._~+/=").contains(c);
    });
    if (token.size() < 16 || !caracteresOk)
        RecusarOpcao(nome, QStringLiteral("the first line must be a token of at least 16 characters "
                                          "(letters, digits, - . _ ~ + / =)"));
    config.Acesso.Token = token;
    config.ArquivoToken = arquivo;
}

QString NomeDaOpcao(const char* opcao) {
    return QStringLiteral("--") + QLatin1String(opcao);
}

// Each row of `tabela` the command line sets, over what `config` holds.
template <class TConfig, std::size_t N>
void AplicarLinha(const std::array<TOpcaoConfig<TConfig>, N>& tabela, const TOpcaoDaLinha& linha,
                  const std::function<TConfig&()>& config) {
    for (const TOpcaoConfig<TConfig>& o : tabela)
        if (const std::optional<QString> valor = linha(QLatin1String(o.Opcao)))
            o.Definir(config(), o.Valor ? *valor : QStringLiteral("true"), NomeDaOpcao(o.Opcao));
}

// The broker's settings together, and the sensors discovery would announce.
void ValidarMqtt(TVornMqttConfig& mqtt, const QList<TVornConfigBalanca>& balancas) {
    ValidarConfigMqtt(mqtt);
    QStringList ids;
    for (const TVornConfigBalanca& b : balancas)
        ids << b.Id;
    ValidarDescoberta(mqtt, ids);
}

} // namespace

const std::array<TOpcaoServico, 3> OpcoesServico{{
    {"listen", "listen", "ADDR",
     "ADDRESS[:PORT] to listen on (default 127.0.0.1:8765); localhost is 127.0.0.1 and ::1.", false,
     DefinirEscuta},
    {"allow-origin", "allow_origin", "ORIGIN",
     "A web origin whose pages may call the service (repeatable; in the file, several separated by blanks).",
     false, DefinirOrigens},
    {"token-file", "token_file", "FILE",
     "File whose first line is the token every request must carry (required to listen on anything but "
     "loopback).",
     false, DefinirToken},
}};

TVornServicoMontado MontarConfigServico(const TOpcaoDaLinha& linha) {
    TVornServicoMontado m;
    TVornConfigServico& config = m.Config;
    m.Arquivo = linha(QStringLiteral("config")).value_or(QString());
    if (!m.Arquivo.isEmpty()) {
        for (const TOpcaoBalanca& o : OpcoesBalanca)
            if (linha(QLatin1String(o.Opcao)))
                throw std::invalid_argument(QStringLiteral("--%1 and --config exclude each other")
                                                .arg(QLatin1String(o.Opcao))
                                                .toStdString());
        LerConfigArquivo(m.Arquivo, config);
    } else {
        if (!linha(QStringLiteral("model")) && !linha(QStringLiteral("port")))
            throw std::invalid_argument("give --model and --port, or --config");
        config.Balancas << BalancaDasOpcoes(
            [&](const TOpcaoBalanca& o) { return linha(QLatin1String(o.Opcao)); },
            [](const TOpcaoBalanca& o) { return NomeDaOpcao(o.Opcao); });
    }
    AplicarLinha<TVornConfigServico>(OpcoesServico, linha, [&]() -> TVornConfigServico& { return config; });
    AplicarLinha<TVornMqttConfig>(OpcoesMqtt, linha, [&]() -> TVornMqttConfig& {
        if (!config.Mqtt) config.Mqtt = ConfigMqttPadrao();
        return *config.Mqtt;
    });
    if (config.Mqtt) ValidarMqtt(*config.Mqtt, config.Balancas);
    for (const QHostAddress& endereco : config.Enderecos)
        if (!endereco.isLoopback() && config.Acesso.Token.isEmpty())
            throw std::invalid_argument(
                QStringLiteral("listening on %1 needs a token (token_file in [service], or --token-file)")
                    .arg(endereco.toString())
                    .toStdString());
    return m;
}
