#include "VornMqtt.h"

#include "VornErros.h"
#include "VornRecuo.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mosquitto.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The broker drops a client it has not heard from in 1.5 times this; a service that
// dies with its machine is seen as gone after that.
constexpr int KeepAliveS = 30;
constexpr auto PrazoConexao = std::chrono::seconds(10);
// A connection lost this soon after the broker accepted it, this many times in a row,
// is taken by another client of the same id.
constexpr auto SessaoCurta = std::chrono::seconds(5);
constexpr int SessoesAteDica = 3;
// How long the service's goodbye may take on the way out.
constexpr auto PrazoDespedida = std::chrono::seconds(1);

const QByteArray Verdadeiro = QByteArrayLiteral("true");
const QByteArray Falso = QByteArrayLiteral("false");

void IniciarBiblioteca() {
    static const int iniciada = mosquitto_lib_init();
    (void)iniciada;
}

// An item of an announcement's availability list: the topic and the payloads the
// service publishes on it.
QJsonObject Disponibilidade(const QString& topico) {
    return {{QStringLiteral("topic"), topico},
            {QStringLiteral("payload_available"), QString::fromLatin1(Verdadeiro)},
            {QStringLiteral("payload_not_available"), QString::fromLatin1(Falso)}};
}

// A list of topic filters as mosquitto takes them: pointers into `filtros`, valid while
// it lives.
std::vector<char*> Ponteiros(const QList<QByteArray>& filtros) {
    std::vector<char*> ponteiros;
    for (const QByteArray& f : filtros)
        ponteiros.push_back(const_cast<char*>(f.constData()));
    return ponteiros;
}

QString Motivo(int codigo) {
    if (codigo == MOSQ_ERR_ERRNO) return QString::fromLocal8Bit(std::strerror(errno));
    return QString::fromUtf8(mosquitto_strerror(codigo));
}

} // namespace

// What the object and its connection's thread share.  The thread owns the connection
// attempts and their log lines; the object publishes through Cliente while it is set.
struct TVornMqtt::TConexao {
    TVornMqttConfig Config;

    std::mutex Trava;             // guards Cliente against the thread replacing it
    mosquitto* Cliente = nullptr; // the client of the attempt in progress, once connecting
    std::atomic<bool> Conectado{false};
    std::atomic<bool> Parar{false};

    std::mutex TravaDono; // guards Dono, the object on its own thread; null once it is gone
    TVornMqtt* Dono = nullptr;

    std::condition_variable Mudou; // Parar set, or Terminou
    bool Terminou = false;         // under Trava
    // Under Trava: the number of each scale's latest reading sent.
    QHash<QString, quint64> SeqEnviada;

    // The thread's own.
    bool FalhaRegistrada = false;
    TVornRecuo Recuo;
    std::chrono::steady_clock::time_point Aceita; // when the broker said yes
    int SessoesCurtas = 0;                        // lost soon after, one after the other

    // Runs `f` on the object's thread, unless the object is gone.
    void Avisar(std::function<void(TVornMqtt&)> f) {
        const std::lock_guard trava(TravaDono);
        if (!Dono) return;
        TVornMqtt* dono = Dono;
        QMetaObject::invokeMethod(
            dono, [dono, f = std::move(f)] { f(*dono); }, Qt::QueuedConnection);
    }
    void Registrar(const QString& linha) {
        Avisar([linha](TVornMqtt& m) { Q_EMIT m.Registro(linha); });
    }
    QString Servidor() const { return QStringLiteral("%1:%2").arg(Config.Servidor).arg(Config.Porta); }

    // A client of its own for every attempt: messages still unacknowledged on a lost
    // connection would otherwise be sent again after the reconnection's fresh state,
    // and a broker would keep an old reading as the scale's retained state.
    mosquitto* NovoCliente() {
        mosquitto* m = mosquitto_new(Config.IdCliente().toUtf8().constData(), true, this);
        if (!m)
            throw EVornErro(QStringLiteral("mqtt: cannot create the client: %1").arg(Motivo(MOSQ_ERR_ERRNO)));
        mosquitto_threaded_set(m, true);
        mosquitto_connect_callback_set(m, &TConexao::AoConectar);
        mosquitto_message_callback_set(m, &TConexao::AoReceber);
        mosquitto_subscribe_callback_set(m, &TConexao::AoAssinar);
        mosquitto_int_option(m, MOSQ_OPT_TCP_NODELAY, 1);
        const QByteArray topicoOnline = (Config.TopicoServico() + QStringLiteral("/online")).toUtf8();
        int rc = mosquitto_will_set(m, topicoOnline.constData(), int(Falso.size()), Falso.constData(),
                                    Config.Qos, true);
        if (rc == MOSQ_ERR_SUCCESS && !Config.Usuario.isEmpty())
            rc = mosquitto_username_pw_set(m, Config.Usuario.toUtf8().constData(),
                                           Config.ArquivoSenha.isEmpty() ? nullptr
                                                                         : Config.Senha.toUtf8().constData());
        if (rc == MOSQ_ERR_SUCCESS && Config.Tls)
            rc = Config.ArquivoCa.isEmpty() ? mosquitto_int_option(m, MOSQ_OPT_TLS_USE_OS_CERTS, 1)
                                            : mosquitto_tls_set(m, Config.ArquivoCa.toLocal8Bit().constData(),
                                                                nullptr, nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            mosquitto_destroy(m);
            throw EVornErro(QStringLiteral("mqtt: cannot set up the client: %1").arg(Motivo(rc)));
        }
        return m;
    }

    // The connection's thread: attempt after attempt until told to stop, each with a
    // new client, the pause between them doubling up to 10 s.  `primeiro` is the client
    // Iniciar set up and checked.
    static void Rodar(std::shared_ptr<TConexao> c, mosquitto* primeiro) {
        mosquitto* m = primeiro;
        while (!c->Parar) {
            QString motivo;
            try {
                if (!m) m = c->NovoCliente();
                motivo = c->Tentar(m);
            } catch (const EVornErro& e) {
                motivo = e.Mensagem();
            }
            const bool estavaConectado = c->Conectado.exchange(false);
            {
                const std::lock_guard trava(c->Trava);
                c->Cliente = nullptr;
            }
            if (m) mosquitto_destroy(m);
            m = nullptr;
            if (c->Parar) break;
            if (estavaConectado) {
                c->Registrar(QStringLiteral("mqtt: connection to %1 lost (%2); reconnecting")
                                 .arg(c->Servidor(), motivo));
                c->SessoesCurtas =
                    std::chrono::steady_clock::now() - c->Aceita < SessaoCurta ? c->SessoesCurtas + 1 : 0;
                // A broker hands a client id's session to the newest client that gives it: two
                // services with one id take it from each other, again and again.
                if (c->SessoesCurtas == SessoesAteDica)
                    c->Registrar(QStringLiteral("mqtt: the broker keeps closing the connection right after "
                                                "accepting it; another client may be using the client id %1 "
                                                "(each service needs a service id of its own)")
                                     .arg(c->Config.IdCliente()));
            } else if (!c->FalhaRegistrada)
                c->Registrar(
                    QStringLiteral("mqtt: cannot connect to %1 (%2); retrying").arg(c->Servidor(), motivo));
            c->FalhaRegistrada = true;
            std::unique_lock trava(c->Trava);
            c->Mudou.wait_for(trava, std::chrono::milliseconds(c->Recuo.Proxima()),
                              [&] { return c->Parar.load(); });
        }
        const std::lock_guard trava(c->Trava);
        c->Terminou = true;
        c->Mudou.notify_all();
    }

    // One attempt with client `m`: resolves, connects and then runs the connection
    // until it is lost or closed; why it ended.
    QString Tentar(mosquitto* m) {
        errno = 0;
        // Blocks in the resolver, the TCP connect and the TLS handshake.  The host
        // name itself goes in: TLS checks the certificate against it and sends it.
        int rc = mosquitto_connect(m, Config.Servidor.toUtf8().constData(), Config.Porta, KeepAliveS);
        if (rc != MOSQ_ERR_SUCCESS) return Motivo(rc);
        {
            const std::lock_guard trava(Trava);
            Cliente = m;
        }
        const auto inicio = std::chrono::steady_clock::now();
        // Publishing from the object's thread wakes this loop; a stop that finds the
        // connection not yet accepted leaves without a word, and the will speaks.
        while (!(Parar && !Conectado)) {
            rc = mosquitto_loop(m, 1000, 1);
            if (rc != MOSQ_ERR_SUCCESS) return Motivo(rc);
            if (!Conectado && std::chrono::steady_clock::now() - inicio > PrazoConexao)
                return QStringLiteral("no answer in %1 s").arg(PrazoConexao.count());
        }
        return QString();
    }

    // Inside mosquitto_loop, on the connection's thread.
    static void AoConectar(mosquitto*, void* obj, int codigo) {
        auto* c = static_cast<TConexao*>(obj);
        if (codigo != 0) {
            // The broker closes the connection after a refusal; the loop reports it
            // and the retries go on, without a line each.
            if (!c->FalhaRegistrada)
                c->Registrar(QStringLiteral("mqtt: %1 refused the connection (%2)")
                                 .arg(c->Servidor(), QString::fromUtf8(mosquitto_connack_string(codigo))));
            c->FalhaRegistrada = true;
            return;
        }
        c->Conectado = true;
        c->Aceita = std::chrono::steady_clock::now();
        c->Recuo.Reiniciar();
        c->FalhaRegistrada = false;
        c->Avisar([](TVornMqtt& mqtt) { mqtt.Conectou(); });
    }

    // Inside mosquitto_loop, on the connection's thread: only what the clearing
    // subscribed to arrives.
    static void AoReceber(mosquitto*, void* obj, const mosquitto_message* mensagem) {
        const QString topico = QString::fromUtf8(mensagem->topic);
        const bool vazia = mensagem->payloadlen == 0;
        static_cast<TConexao*>(obj)->Avisar(
            [topico, vazia](TVornMqtt& mqtt) { mqtt.Recebido(topico, vazia); });
    }
    static void AoAssinar(mosquitto*, void* obj, int mid, int, const int*) {
        static_cast<TConexao*>(obj)->Avisar([mid](TVornMqtt& mqtt) { mqtt.Assinou(mid); });
    }
};

TVornMqtt::TVornMqtt(TVornMqttConfig config, TEstadoAtual estadoAtual, QObject* pai)
    : QObject(pai), fConfig(std::move(config)), fEstadoAtual(std::move(estadoAtual)) {}

TVornMqtt::~TVornMqtt() {
    if (!fConexao) return;
    {
        const std::lock_guard trava(fConexao->TravaDono);
        fConexao->Dono = nullptr;
    }
    std::unique_lock trava(fConexao->Trava);
    fConexao->Parar = true;
    fConexao->Mudou.notify_all();
    if (!fConexao->Cliente || !fConexao->Conectado) return;
    // A clean goodbye cancels the will, so the flag is set by hand first.  When it
    // cannot leave in time the process ends and the will says it.
    const QByteArray topico = (fConfig.TopicoServico() + QStringLiteral("/online")).toUtf8();
    mosquitto_publish(fConexao->Cliente, nullptr, topico.constData(), int(Falso.size()), Falso.constData(),
                      fConfig.Qos, true);
    mosquitto_disconnect(fConexao->Cliente);
    fConexao->Mudou.wait_for(trava, PrazoDespedida, [&] { return fConexao->Terminou; });
}

void TVornMqtt::Iniciar() {
    IniciarBiblioteca();
    auto conexao = std::make_shared<TConexao>();
    conexao->Config = fConfig;
    conexao->Dono = this;
    // Settings that cannot work are said at start; later attempts only retry.
    mosquitto* primeiro = conexao->NovoCliente();
    fConexao = conexao;
    std::thread(&TConexao::Rodar, std::move(conexao), primeiro).detach();
}

bool TVornMqtt::Conectado() const {
    return fConexao && fConexao->Conectado;
}

void TVornMqtt::Conectou() {
    if (!Conectado()) return; // lost again meanwhile; the next connection says it
    Q_EMIT Registro(QStringLiteral("mqtt: connected to %1:%2 as %3")
                        .arg(fConfig.Servidor)
                        .arg(fConfig.Porta)
                        .arg(fConfig.IdCliente()));
    if (fConfig.Descoberta) Anunciar();
    Publicar(fConfig.TopicoServico() + QStringLiteral("/online"), Verdadeiro);
    for (const TBalanca& balanca : fEstadoAtual()) {
        if (balanca.Online) PublicarOnline(balanca.Id, *balanca.Online);
        if (balanca.Ultima) PublicarLeitura(*balanca.Ultima);
    }
    Limpar();
}

QString TVornMqtt::TopicoMarca() const {
    return fConfig.TopicoServico() + QStringLiteral("/sync");
}

QList<QByteArray> TVornMqtt::FiltrosDaLimpeza() const {
    const QString servico = fConfig.TopicoServico();
    QList<QByteArray> filtros{(servico + QStringLiteral("/+/online")).toUtf8(),
                              (servico + QStringLiteral("/+/state")).toUtf8(), TopicoMarca().toUtf8()};
    if (fConfig.Descoberta) filtros << (fConfig.TopicoAnuncios() + QStringLiteral("/+/config")).toUtf8();
    return filtros;
}

// The broker hands over every retained message under this service's own topics (and
// announcements): those of scales no longer configured were left by an earlier run, and
// would keep a ghost scale online for ever.  Retained messages come right after the
// subscription is granted, so a mark published then comes back after the last of them,
// and the subscription goes.
void TVornMqtt::Limpar() {
    const QList<QByteArray> filtros = FiltrosDaLimpeza();
    std::vector<char*> ponteiros = Ponteiros(filtros);
    int rc = MOSQ_ERR_SUCCESS;
    {
        const std::lock_guard trava(fConexao->Trava);
        if (!fConexao->Cliente) return;
        rc = mosquitto_subscribe_multiple(fConexao->Cliente, &fAssinaturaLimpeza, int(ponteiros.size()),
                                          ponteiros.data(), fConfig.Qos, 0, nullptr);
    }
    if (rc != MOSQ_ERR_SUCCESS)
        Q_EMIT Registro(QStringLiteral("mqtt: cannot look for topics of earlier runs (%1)").arg(Motivo(rc)));
}

void TVornMqtt::Assinou(int mid) {
    if (mid != fAssinaturaLimpeza || !Conectado()) return;
    const QByteArray marca = fConfig.IdCliente().toUtf8();
    const std::lock_guard trava(fConexao->Trava);
    if (fConexao->Cliente)
        mosquitto_publish(fConexao->Cliente, nullptr, TopicoMarca().toUtf8().constData(), int(marca.size()),
                          marca.constData(), fConfig.Qos, false);
}

void TVornMqtt::Recebido(const QString& topico, bool vazia) {
    if (topico == TopicoMarca()) {
        const QList<QByteArray> filtros = FiltrosDaLimpeza();
        std::vector<char*> ponteiros = Ponteiros(filtros);
        const std::lock_guard trava(fConexao->Trava);
        if (fConexao->Cliente)
            mosquitto_unsubscribe_multiple(fConexao->Cliente, nullptr, int(ponteiros.size()),
                                           ponteiros.data(), nullptr);
        return;
    }
    if (vazia) return; // already cleared (our own clearing, echoed)
    QStringList ids;
    for (const TBalanca& balanca : fEstadoAtual()) {
        if (fConfig.TopicoAnuncio(balanca.Id) == topico) return;
        ids << balanca.Id;
    }
    const QString servico = fConfig.TopicoServico() + QLatin1Char('/');
    if (topico.startsWith(servico)) {
        // SERVICE/<scale>/online or SERVICE/<scale>/state.
        const QString balanca = topico.mid(servico.size()).section(QLatin1Char('/'), 0, 0);
        if (ids.contains(balanca)) return;
    }
    Publicar(topico, QByteArray());
}

// What the discovery of Home Assistant and openHAB reads: one sensor per scale, its
// value the weight while stable (no number otherwise), available while both the
// service and the scale are online, grouped under one device per service.
void TVornMqtt::Anunciar() {
    const QString servico = fConfig.TopicoServico();
    const QJsonObject dispositivo{
        {QStringLiteral("identifiers"), QJsonArray{QStringLiteral("vornbal_") + fConfig.IdServico}},
        {QStringLiteral("name"), QStringLiteral("vornbal ") + fConfig.IdServico},
        {QStringLiteral("model"), QStringLiteral("vornbal serve")},
        {QStringLiteral("sw_version"), QStringLiteral(VORNBAL_VERSION)},
    };
    for (const TBalanca& balanca : fEstadoAtual()) {
        const QString topico = servico + QLatin1Char('/') + balanca.Id;
        const QJsonObject anuncio{
            {QStringLiteral("unique_id"), QStringLiteral("vornbal_%1_%2").arg(fConfig.IdServico, balanca.Id)},
            {QStringLiteral("name"), balanca.Id},
            {QStringLiteral("state_topic"), topico + QStringLiteral("/state")},
            {QStringLiteral("value_template"),
             QStringLiteral("{{ value_json.weight if value_json.status == 'stable' else none }}")},
            {QStringLiteral("json_attributes_topic"), topico + QStringLiteral("/state")},
            {QStringLiteral("unit_of_measurement"), QStringLiteral("kg")},
            {QStringLiteral("device_class"), QStringLiteral("weight")},
            {QStringLiteral("state_class"), QStringLiteral("measurement")},
            // Each item of the list has payloads of its own (online/offline unless set);
            // payloads beside the list would apply only to an availability_topic.
            {QStringLiteral("availability"), QJsonArray{Disponibilidade(servico + QStringLiteral("/online")),
                                                        Disponibilidade(topico + QStringLiteral("/online"))}},
            {QStringLiteral("availability_mode"), QStringLiteral("all")},
            {QStringLiteral("device"), dispositivo},
        };
        Publicar(fConfig.TopicoAnuncio(balanca.Id), QJsonDocument(anuncio).toJson(QJsonDocument::Compact));
    }
}

void TVornMqtt::PublicarLeitura(const TVornLeitura& leitura) {
    // Readings come from their scales' threads, and the present from this one after a
    // (re)connection: a present read before a scale's newer reading may reach here after
    // it, and would stay retained as the scale's state.  The older goes unsent.
    Publicar(fConfig.TopicoServico() + QLatin1Char('/') + leitura.Balanca + QStringLiteral("/state"),
             leitura.JsonCompacto(), [&leitura](TConexao& c) {
                 quint64& enviada = c.SeqEnviada[leitura.Balanca];
                 if (leitura.Seq < enviada) return false;
                 enviada = leitura.Seq;
                 return true;
             });
}

void TVornMqtt::PublicarOnline(const QString& balanca, bool online) {
    Publicar(fConfig.TopicoServico() + QLatin1Char('/') + balanca + QStringLiteral("/online"),
             online ? Verdadeiro : Falso);
}

// Only while connected: what changes meanwhile is sent as the present on reconnection.
// The message is queued for the connection's thread, which wakes to send it.
void TVornMqtt::Publicar(const QString& topico, const QByteArray& conteudo,
                         const std::function<bool(TConexao&)>& aceitar) {
    if (!Conectado()) return;
    int rc = MOSQ_ERR_SUCCESS;
    {
        const std::lock_guard trava(fConexao->Trava);
        if (!fConexao->Cliente || (aceitar && !aceitar(*fConexao))) return;
        rc = mosquitto_publish(fConexao->Cliente, nullptr, topico.toUtf8().constData(), int(conteudo.size()),
                               conteudo.constData(), fConfig.Qos, true);
    }
    if (rc != MOSQ_ERR_SUCCESS)
        Q_EMIT Registro(QStringLiteral("mqtt: %1 not published (%2)").arg(topico, Motivo(rc)));
}
