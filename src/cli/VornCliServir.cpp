// vornbal serve: the scale service (src/serve) from the command line.
#include "VornCliApoio.h"
#include "VornCliComandos.h"

#include "VornConfigServico.h"
#include "VornOpcoesBalanca.h"
#include "VornParamsString.h"
#include "VornServico.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QUrl>

#include <stdexcept>

namespace {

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

// What --check prints: each scale, where the service listens and for whom, the broker.
void DescreverServico(const TVornConfigServico& c) {
    for (const TVornConfigBalanca& b : c.Balancas)
        EscreverLinha(QStringLiteral("scale %1: %2 on %3%4, %5")
                          .arg(b.Id, NomeModelo(b.Modelo), b.Porta,
                               b.Params.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(b.Params),
                               b.Modo == TVornModoLeitura::Sondagem
                                   ? QStringLiteral("poll every %1 ms").arg(b.IntervaloMs)
                                   : QLatin1String(NomeModo(b.Modo))));
    QStringList enderecos;
    for (const QHostAddress& e : c.Enderecos)
        enderecos << (e.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]:%2")
                                                                    : QStringLiteral("%1:%2"))
                         .arg(e.toString())
                         .arg(c.Porta);
    EscreverLinha(QStringLiteral("listen: ") + enderecos.join(QLatin1Char(' ')));
    if (!c.Acesso.OrigensPermitidas.isEmpty())
        EscreverLinha(QStringLiteral("allow origin: ") + c.Acesso.OrigensPermitidas.join(QLatin1Char(' ')));
    EscreverLinha(QStringLiteral("token: ") + (c.ArquivoToken.isEmpty()
                                                   ? QStringLiteral("none")
                                                   : QStringLiteral("from ") + c.ArquivoToken));
    if (!c.Mqtt) return;
    const TVornMqttConfig& m = *c.Mqtt;
    EscreverLinha(QStringLiteral("mqtt: %1://%2:%3 as %4%5")
                      .arg(m.Tls ? QStringLiteral("mqtts") : QStringLiteral("mqtt"), m.Servidor)
                      .arg(m.Porta)
                      .arg(m.TopicoServico(), m.Descoberta
                                                  ? QStringLiteral(", announced under ") + m.TopicoAnuncios()
                                                  : QString()));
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

int ComandoServe(const QStringList& argumentos) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Serves scales to web pages and programs: HTTP JSON and WebSocket on 127.0.0.1:8765.\n"
        "One scale from the options, or several from --config FILE (an INI file, one section\n"
        "per scale).  Each scale is kept open in its own thread and reopened when its port fails.\n"
        "Runs until SIGINT or SIGTERM; an address that cannot be bound ends it with exit 1."));
    for (const TOpcaoBalanca& o : OpcoesBalanca)
        p.addOption({QLatin1String(o.Opcao), QLatin1String(o.Descricao), QLatin1String(o.Valor)});
    p.addOptions({
        {QStringLiteral("config"), QStringLiteral("INI file with one section per scale."),
         QStringLiteral("FILE")},
        {QStringLiteral("check"),
         QStringLiteral("Check the configuration, print what would be served and exit (0, or 2 with the "
                        "refusal); binds and opens nothing.")},
        OpcaoSeparadorDecimal(),
    });
    for (const TOpcaoServico& o : OpcoesServico)
        p.addOption({QLatin1String(o.Opcao), QLatin1String(o.Descricao), QLatin1String(o.Valor)});
    for (const TOpcaoMqtt& o : OpcoesMqtt)
        p.addOption({QLatin1String(o.Opcao), QLatin1String(o.Descricao), QLatin1String(o.Valor)});
    if (!AnalisarComando(
            p, QStringLiteral("serve"), argumentos,
            Paragrafo(QStringLiteral("In the --config file each scale is a section named by its id, with the "
                                     "keys %1 (model and port required); the scale options above then "
                                     "exclude --config.  The service's own options are keys of a [service] "
                                     "section (%2), the MQTT options keys of an [mqtt] section (%3); the "
                                     "command line wins.  The key discovery takes true or false.  --check "
                                     "tries a configuration without serving it.  See man vornbal.conf.")
                          .arg(Nomes(OpcoesBalanca, &TOpcaoBalanca::Chave),
                               Nomes(OpcoesServico, &TOpcaoServico::Chave),
                               Nomes(OpcoesMqtt, &TOpcaoMqtt::Chave)))))
        return SaidaOk;
    SemArgumentos(p);

    TVornServicoMontado montado;
    try {
        montado = MontarConfigServico([&p](const QString& opcao) -> std::optional<QString> {
            if (!p.isSet(opcao)) return std::nullopt;
            return p.values(opcao).join(QLatin1Char(' '));
        });
    } catch (const std::invalid_argument& e) {
        throw EUso(QString::fromUtf8(e.what()));
    }
    const TVornConfigServico& config = montado.Config;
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
    if (p.isSet(QStringLiteral("check"))) {
        DescreverServico(config);
        return SaidaOk;
    }
    AplicarSeparadorDecimal(p);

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
                .arg(QFileInfo(montado.Arquivo).absoluteFilePath()));
    const int saida = QCoreApplication::exec();
    servico.Encerrar();
    return saida;
}
