#include "VornMqtt.h"

#include "VornErros.h"

#include <QJsonDocument>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mosquitto.h>

namespace {

// The broker drops a client it has not heard from in 1.5 times this; a service that
// dies with its machine is seen as gone after that.
constexpr int KeepAliveS = 30;
constexpr int PrimeiraEsperaMs = 500;
constexpr int MaiorEsperaMs = 10000;
constexpr int PrazoConexaoMs = 10000;

const QByteArray Verdadeiro = QByteArrayLiteral("true");
const QByteArray Falso = QByteArrayLiteral("false");

void IniciarBiblioteca() {
    static const int iniciada = mosquitto_lib_init();
    (void)iniciada;
}

QString Motivo(int codigo) {
    if (codigo == MOSQ_ERR_ERRNO) return QString::fromLocal8Bit(std::strerror(errno));
    return QString::fromUtf8(mosquitto_strerror(codigo));
}

} // namespace

TVornMqtt::TVornMqtt(TVornMqttConfig config, TEstadoAtual estadoAtual, QObject* pai)
    : QObject(pai), fConfig(std::move(config)), fEstadoAtual(std::move(estadoAtual)) {
    fManutencao.setInterval(1000);
    connect(&fManutencao, &QTimer::timeout, this, [this] {
        if (fFase != TFase::Conectando && fFase != TFase::Conectado) return;
        mosquitto_loop_misc(fCliente);
        Acompanhar();
    });
    fTentativa.setSingleShot(true);
    connect(&fTentativa, &QTimer::timeout, this, &TVornMqtt::Conectar);
    fPrazo.setSingleShot(true);
    connect(&fPrazo, &QTimer::timeout, this,
            [this] { Falhou(QStringLiteral("no answer in %1 s").arg(PrazoConexaoMs / 1000)); });
}

TVornMqtt::~TVornMqtt() {
    if (!fCliente) return;
    // A clean goodbye cancels the will, so the flag is set by hand first; when that
    // cannot leave at once the connection is just closed and the will says it.
    if (fFase == TFase::Conectado) {
        Publicar(fConfig.TopicoServico() + QStringLiteral("/online"), Falso);
        if (!mosquitto_want_write(fCliente)) mosquitto_disconnect(fCliente);
    }
    fLeitura.reset();
    fEscrita.reset();
    mosquitto_destroy(fCliente);
}

void TVornMqtt::Iniciar() {
    IniciarBiblioteca();
    // Settings that cannot work are said at start; later attempts only retry.
    NovoCliente();
    fManutencao.start();
    Conectar();
}

// A client of its own for every attempt: messages still unacknowledged on a lost
// connection would otherwise be sent again after the reconnection's fresh state,
// and a broker would keep an old reading as the scale's retained state.
void TVornMqtt::NovoCliente() {
    if (fCliente) mosquitto_destroy(fCliente);
    fCliente = mosquitto_new(fConfig.IdCliente().toUtf8().constData(), true, this);
    if (!fCliente)
        throw EVornErro(QStringLiteral("mqtt: cannot create the client: %1").arg(Motivo(MOSQ_ERR_ERRNO)));
    mosquitto_connect_callback_set(fCliente, &TVornMqtt::AoConectar);
    mosquitto_int_option(fCliente, MOSQ_OPT_TCP_NODELAY, 1);
    const QByteArray topicoOnline = (fConfig.TopicoServico() + QStringLiteral("/online")).toUtf8();
    int rc = mosquitto_will_set(fCliente, topicoOnline.constData(), int(Falso.size()), Falso.constData(),
                                fConfig.Qos, true);
    if (rc == MOSQ_ERR_SUCCESS && !fConfig.Usuario.isEmpty())
        rc = mosquitto_username_pw_set(fCliente, fConfig.Usuario.toUtf8().constData(),
                                       fConfig.ArquivoSenha.isEmpty() ? nullptr
                                                                      : fConfig.Senha.toUtf8().constData());
    if (rc == MOSQ_ERR_SUCCESS && fConfig.Tls)
        rc = fConfig.ArquivoCa.isEmpty()
                 ? mosquitto_int_option(fCliente, MOSQ_OPT_TLS_USE_OS_CERTS, 1)
                 : mosquitto_tls_set(fCliente, fConfig.ArquivoCa.toLocal8Bit().constData(), nullptr, nullptr,
                                     nullptr, nullptr);
    if (rc != MOSQ_ERR_SUCCESS)
        throw EVornErro(QStringLiteral("mqtt: cannot set up the client: %1").arg(Motivo(rc)));
}

void TVornMqtt::Conectar() {
    fLeitura.reset();
    fEscrita.reset();
    if (fJaTentou) {
        try {
            NovoCliente();
        } catch (const EVornErro& e) {
            Falhou(e.Mensagem());
            return;
        }
    }
    fJaTentou = true;
    errno = 0;
    const int rc =
        mosquitto_connect_async(fCliente, fConfig.Servidor.toUtf8().constData(), fConfig.Porta, KeepAliveS);
    if (rc != MOSQ_ERR_SUCCESS) {
        Falhou(Motivo(rc));
        return;
    }
    fFase = TFase::Conectando;
    const int fd = mosquitto_socket(fCliente);
    fLeitura = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    fEscrita = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    connect(fLeitura.get(), &QSocketNotifier::activated, this, &TVornMqtt::Ler);
    connect(fEscrita.get(), &QSocketNotifier::activated, this, &TVornMqtt::Escrever);
    fPrazo.start(PrazoConexaoMs);
    Acompanhar();
}

void TVornMqtt::Ler() {
    const int rc = mosquitto_loop_read(fCliente, 1);
    if (fFase != TFase::Conectando && fFase != TFase::Conectado) return;
    if (rc != MOSQ_ERR_SUCCESS)
        Falhou(Motivo(rc));
    else
        Acompanhar();
}

void TVornMqtt::Escrever() {
    const int rc = mosquitto_loop_write(fCliente, 1);
    if (fFase != TFase::Conectando && fFase != TFase::Conectado) return;
    if (rc != MOSQ_ERR_SUCCESS)
        Falhou(Motivo(rc));
    else
        Acompanhar();
}

// After every call into libmosquitto: a socket it closed is a lost connection, and
// the socket is watched for writing only while something waits to go out.
void TVornMqtt::Acompanhar() {
    if (fFase != TFase::Conectando && fFase != TFase::Conectado) return;
    if (mosquitto_socket(fCliente) < 0) {
        Falhou(QStringLiteral("connection closed"));
        return;
    }
    fEscrita->setEnabled(mosquitto_want_write(fCliente));
}

void TVornMqtt::Falhou(const QString& motivo) {
    const bool estavaConectado = fFase == TFase::Conectado;
    fPrazo.stop();
    // The notifiers go before the socket number can be reused by the next attempt;
    // this may run inside one of their own signals.
    for (auto* n : {&fLeitura, &fEscrita})
        if (*n) {
            (*n)->setEnabled(false);
            n->release()->deleteLater();
        }
    fEspera = fEspera == 0 ? PrimeiraEsperaMs : std::min(fEspera * 2, MaiorEsperaMs);
    fFase = TFase::Esperando;
    fTentativa.start(fEspera);
    const QString servidor = QStringLiteral("%1:%2").arg(fConfig.Servidor).arg(fConfig.Porta);
    if (estavaConectado)
        Q_EMIT Registro(
            QStringLiteral("mqtt: connection to %1 lost (%2); reconnecting").arg(servidor, motivo));
    else if (!fFalhaRegistrada)
        Q_EMIT Registro(QStringLiteral("mqtt: cannot connect to %1 (%2); retrying").arg(servidor, motivo));
    fFalhaRegistrada = true;
}

void TVornMqtt::AoConectar(mosquitto*, void* obj, int codigo) {
    static_cast<TVornMqtt*>(obj)->Conectou(codigo);
}

// Runs inside libmosquitto's read: what is published here is queued, and written
// once the read returns.
void TVornMqtt::Conectou(int codigo) {
    if (codigo != 0) {
        // The broker closes the connection after a refusal; the read that follows
        // reports it and the retries go on, without a line each.
        if (fFalhaRegistrada) return;
        Q_EMIT Registro(QStringLiteral("mqtt: %1:%2 refused the connection (%3)")
                            .arg(fConfig.Servidor)
                            .arg(fConfig.Porta)
                            .arg(QString::fromUtf8(mosquitto_connack_string(codigo))));
        fFalhaRegistrada = true;
        return;
    }
    fPrazo.stop();
    fFase = TFase::Conectado;
    fEspera = 0;
    fFalhaRegistrada = false;
    Q_EMIT Registro(QStringLiteral("mqtt: connected to %1:%2 as %3")
                        .arg(fConfig.Servidor)
                        .arg(fConfig.Porta)
                        .arg(fConfig.IdCliente()));
    Publicar(fConfig.TopicoServico() + QStringLiteral("/online"), Verdadeiro);
    for (const TBalanca& balanca : fEstadoAtual()) {
        PublicarOnline(balanca.Id, balanca.Online);
        if (balanca.Ultima) PublicarLeitura(*balanca.Ultima);
    }
}

void TVornMqtt::PublicarLeitura(const TVornLeitura& leitura) {
    Publicar(fConfig.TopicoServico() + QLatin1Char('/') + leitura.Balanca + QStringLiteral("/state"),
             QJsonDocument(leitura.ParaJson()).toJson(QJsonDocument::Compact));
}

void TVornMqtt::PublicarOnline(const QString& balanca, bool online) {
    Publicar(fConfig.TopicoServico() + QLatin1Char('/') + balanca + QStringLiteral("/online"),
             online ? Verdadeiro : Falso);
}

// Only while connected: what changes meanwhile is sent as the present on reconnection.
void TVornMqtt::Publicar(const QString& topico, const QByteArray& conteudo) {
    if (fFase != TFase::Conectado) return;
    const int rc = mosquitto_publish(fCliente, nullptr, topico.toUtf8().constData(), int(conteudo.size()),
                                     conteudo.constData(), fConfig.Qos, true);
    if (rc != MOSQ_ERR_SUCCESS)
        Q_EMIT Registro(QStringLiteral("mqtt: %1 not published (%2)").arg(topico, Motivo(rc)));
    Acompanhar();
}
