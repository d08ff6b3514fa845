// The one file that includes Boost.Beast and Asio: they cost a lot to compile.
//
// Threads: every connection lives on the I/O thread (TVornLinhaAsio), and so do the
// live-client handles; the handlers and the replies live on the main thread.  The I/O
// thread reaches the main thread through queued calls on the TVornServidorHttp object
// (the thread ends before that object goes); the main thread reaches connections
// through asio::post, always by weak pointers, since a connection may end at any moment.
#include "VornServidorHttp.h"
#include "VornAlvoHttp.h"

#include "VornClienteAoVivo.h"
#include "VornLinhaAsio.h"

// Boost 1.74's asio uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <QMetaObject>
#include <QUrl>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using beast::error_code;
using std::chrono::milliseconds;

// One listening address, with its own pause for when accepting fails.
struct TEscuta {
    explicit TEscuta(asio::io_context& io) : Aceitador(io), Pausa(io) {}
    tcp::acceptor Aceitador;
    asio::steady_timer Pausa;
};

struct TCanalWs;

struct TVornNucleoHttp : std::enable_shared_from_this<TVornNucleoHttp> {
    asio::io_context& Io;
    std::vector<std::unique_ptr<TEscuta>> Escutas;
    TVornServidorHttp* Principal;
    TVornServidorHttp::TAoPedir AoPedir;
    TVornServidorHttp::TAoAbrirWebSocket AoAbrirWebSocket;

    TVornNucleoHttp(asio::io_context& io, TVornServidorHttp* principal, TVornServidorHttp::TAoPedir aoPedir,
                    TVornServidorHttp::TAoAbrirWebSocket aoAbrirWebSocket)
        : Io(io), Principal(principal), AoPedir(std::move(aoPedir)),
          AoAbrirWebSocket(std::move(aoAbrirWebSocket)) {}

    // From the I/O thread: `f` runs on the main thread.
    void NoPrincipal(std::function<void()> f) const {
        QMetaObject::invokeMethod(Principal, std::move(f), Qt::QueuedConnection);
    }
    void Aceitar(TEscuta& escuta);
    // Listens on every address on one port (when `porta` is 0, the one the first
    // address gets); the port, or 0 with nothing listening.
    quint16 Abrir(const QList<QHostAddress>& enderecos, quint16 porta, error_code& ec);
};

namespace {
class TSessaoWs;
}

// A live client between its handle and its connection, both on the I/O thread:
// messages handed over before the handshake is done wait here for it.
struct TCanalWs {
    std::vector<std::string> Pendentes;
    bool Fechar = false;
    qint64 Retidos = 0;
    bool Avisar = false; // the handle waits for room
    std::weak_ptr<TSessaoWs> Sessao;
    std::function<void()> AoEscrever;
    std::function<void()> AoDesligar;
    bool Desligado = false;

    // Once, when the connection has gone or never came: later, so that the handle's
    // owner is never ended from inside its own call.
    void Desligar(asio::io_context& io) {
        if (Desligado) return;
        Desligado = true;
        if (AoDesligar) asio::post(io, [f = AoDesligar] { f(); });
    }
};

namespace {

class TSessaoWs : public std::enable_shared_from_this<TSessaoWs> {
public:
    TSessaoWs(TVornNucleoHttp& nucleo, beast::tcp_stream fluxo, std::shared_ptr<TCanalWs> canal)
        : fNucleo(nucleo), fWs(std::move(fluxo)), fCanal(std::move(canal)) {}

    void Iniciar(const http::request<http::empty_body>& pedido) {
        // The WebSocket's own time-outs replace the stream's.
        beast::get_lowest_layer(fWs).expires_never();
        fWs.set_option(websocket::stream_base::timeout{milliseconds(TVornServidorHttp::PrazoCabecalhoMs),
                                                       websocket::stream_base::none(), false});
        fWs.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& r) { r.erase(http::field::server); }));
        fWs.read_message_max(TVornServidorHttp::LimiteMensagemWs);
        fWs.async_accept(pedido, [eu = shared_from_this()](error_code ec) {
            if (ec) return eu->Fim();
            eu->fAberta = true;
            eu->Ler();
            eu->Drenar();
        });
    }

    // Takes what the handle handed over.
    void Drenar() {
        if (!fAberta || fFim) return; // the handshake drains once done
        std::vector<std::string> novas;
        novas.swap(fCanal->Pendentes);
        if (fCanal->Fechar) return FecharIndo();
        for (std::string& m : novas) {
            fNaFila += qint64(m.size());
            fFila.push_back(std::move(m));
        }
        // A client that stopped reading: what it would hold has no end.
        if (fNaFila > TVornClienteAoVivo::LimiteRetido) return Fim();
        Escrever();
    }

private:
    void Ler() {
        // The service takes no messages: they are read (up to the cap) and dropped; pings
        // are answered by the stream, which reads no further until the pong is out.
        fWs.async_read(fLeitura, [eu = shared_from_this()](error_code ec, std::size_t) {
            if (ec) return eu->Fim();
            eu->fLeitura.clear();
            eu->Ler();
        });
    }

    void Escrever() {
        if (fEscrevendo || fFila.empty() || fFim || fFechando) return;
        fEscrevendo = true;
        fWs.text(true);
        fWs.async_write(asio::buffer(fFila.front()), [eu = shared_from_this()](error_code ec, std::size_t) {
            eu->fEscrevendo = false;
            const qint64 n = qint64(eu->fFila.front().size());
            eu->fFila.pop_front();
            eu->fNaFila -= n;
            eu->fCanal->Retidos -= n;
            if (std::exchange(eu->fCanal->Avisar, false)) {
                // A copy: the callback may end the handle that holds it.
                const std::function<void()> f = eu->fCanal->AoEscrever;
                if (f) f();
            }
            if (ec) return eu->Fim();
            eu->Escrever();
        });
    }

    void FecharIndo() {
        if (fFechando || fFim) return;
        fFechando = true; // what waits in fFila stays unsent
        // A write that does not finish belongs to a client that no longer reads: no close
        // frame would reach it.
        if (fEscrevendo) return Fim();
        fWs.async_close(websocket::close_code::going_away,
                        [eu = shared_from_this()](error_code) { eu->Fim(); });
    }

    void Fim() {
        if (fFim) return;
        fFim = true;
        error_code ec;
        beast::get_lowest_layer(fWs).socket().close(ec);
        fCanal->Desligar(fNucleo.Io);
    }

    TVornNucleoHttp& fNucleo;
    websocket::stream<beast::tcp_stream> fWs;
    std::shared_ptr<TCanalWs> fCanal;
    beast::flat_buffer fLeitura;
    std::deque<std::string> fFila;
    qint64 fNaFila = 0; // bytes in fFila, the one being written included
    bool fAberta = false;
    bool fEscrevendo = false;
    bool fFechando = false;
    bool fFim = false;
};

// The handle of one live client, used on the I/O thread: a message goes to the
// connection in the call that hands it over.
class TClienteAoVivo : public TVornClienteAoVivo {
public:
    TClienteAoVivo(std::shared_ptr<TVornNucleoHttp> nucleo, std::shared_ptr<TCanalWs> canal)
        : fNucleo(std::move(nucleo)), fCanal(std::move(canal)) {}
    ~TClienteAoVivo() override {
        fCanal->AoEscrever = nullptr;
        fCanal->AoDesligar = nullptr;
        Fechar();
    }

    void EnviarTexto(const QByteArray& mensagem) override {
        if (fCanal->Fechar) return;
        fCanal->Retidos += mensagem.size();
        fCanal->Pendentes.emplace_back(mensagem.constData(), std::size_t(mensagem.size()));
        Drenar();
    }
    void Fechar() override {
        if (std::exchange(fCanal->Fechar, true)) return;
        Drenar();
    }
    qint64 Retidos() const override { return fCanal->Retidos; }
    void AoEscrever(std::function<void()> f) override { fCanal->AoEscrever = std::move(f); }
    void AvisarAoEscrever() override { fCanal->Avisar = true; }
    void AoDesligar(std::function<void()> f) override {
        fCanal->AoDesligar = std::move(f);
        // Gone before it was handed its handle.
        if (fCanal->Desligado && fCanal->AoDesligar)
            asio::post(fNucleo->Io, [f = fCanal->AoDesligar] { f(); });
    }

private:
    void Drenar() {
        if (const auto s = fCanal->Sessao.lock()) s->Drenar();
    }

    std::shared_ptr<TVornNucleoHttp> fNucleo;
    std::shared_ptr<TCanalWs> fCanal;
};

class TSessaoHttp;

// The main thread's side of one request.
class TResposta : public TVornRespostaUpgrade {
public:
    TResposta(std::shared_ptr<TVornNucleoHttp> nucleo, std::weak_ptr<TSessaoHttp> sessao)
        : fNucleo(std::move(nucleo)), fSessao(std::move(sessao)) {}
    ~TResposta() override;

    void Enviar(int status, const TVornCabecalhos& cabecalhos, const QByteArray& corpo) override;
    void AoDesligar(std::function<void()> f) override {
        if (fEnviada) return;
        if (fDesligou) return f();
        fAoDesligar = std::move(f);
    }
    std::unique_ptr<TVornClienteAoVivo> Aceitar() override;

    // The client went before the answer.
    void Desligou() {
        fDesligou = true;
        if (fEnviada || !fAoDesligar) return;
        const std::function<void()> f = std::move(fAoDesligar);
        fAoDesligar = nullptr;
        f();
    }

private:
    std::shared_ptr<TVornNucleoHttp> fNucleo;
    std::weak_ptr<TSessaoHttp> fSessao;
    std::function<void()> fAoDesligar;
    bool fEnviada = false;
    bool fDesligou = false;
};

// An error the engine answers itself, in the API's form; the connection then closes.
struct TRecusa {
    int Status;
    const char* Texto;
};

class TSessaoHttp : public std::enable_shared_from_this<TSessaoHttp> {
public:
    TSessaoHttp(TVornNucleoHttp& nucleo, tcp::socket socket)
        : fNucleo(nucleo), fFluxo(std::move(socket)), fBuffer(TVornServidorHttp::LimiteCabecalho + 1) {}

    // The first request has PrazoCabecalhoMs from the connection on.
    void Iniciar() { LerCabecalho(); }

    void Responder(int status, const TVornCabecalhos& cabecalhos, const QByteArray& corpo) {
        const auto eu = shared_from_this();
        fSegura.reset();
        PararVigia();
        if (fFim) return;
        auto r = std::make_shared<http::response<http::string_body>>();
        r->version(fVersao);
        r->result(unsigned(status));
        for (const auto& [chave, valor] : cabecalhos)
            r->insert(beast::string_view(chave.constData(), std::size_t(chave.size())),
                      beast::string_view(valor.constData(), std::size_t(valor.size())));
        r->keep_alive(fManter);
        r->content_length(std::size_t(corpo.size()));
        if (!fHead) r->body().assign(corpo.constData(), std::size_t(corpo.size()));
        // A client that never takes its answer is dropped like an idle one.
        fFluxo.expires_after(milliseconds(TVornServidorHttp::PrazoOciosoMs));
        http::async_write(fFluxo, *r, [eu = shared_from_this(), r](error_code ec, std::size_t) {
            if (ec) return eu->Abandonar();
            if (!eu->fManter) return eu->Encerrar();
            eu->EsperarPedido();
        });
    }

    // The answer will not come.
    void Abandonar() {
        const auto eu = shared_from_this();
        fSegura.reset();
        if (fFim) return;
        fFim = true;
        error_code ec;
        fFluxo.socket().close(ec);
        if (!fAguardando) return;
        fAguardando = false;
        fNucleo.NoPrincipal([r = fResposta] {
            if (const auto resposta = r.lock()) resposta->Desligou();
        });
    }

    void AceitarWs(const std::shared_ptr<TCanalWs>& canal) {
        PararVigia();
        if (fFim) return;
        fFim = true;
        auto ws = std::make_shared<TSessaoWs>(fNucleo, std::move(fFluxo), canal);
        canal->Sessao = ws;
        ws->Iniciar(fParser->get());
    }

private:
    // Between requests: PrazoOciosoMs for the next one's first byte, then
    // PrazoCabecalhoMs for its headers.
    void EsperarPedido() {
        if (fBuffer.size() > 0) return LerCabecalho();
        fFluxo.expires_after(milliseconds(TVornServidorHttp::PrazoOciosoMs));
        fFluxo.async_read_some(fBuffer.prepare(1024),
                               [eu = shared_from_this()](error_code ec, std::size_t n) {
                                   if (ec) return eu->Abandonar();
                                   eu->fBuffer.commit(n);
                                   eu->LerCabecalho();
                               });
    }

    void LerCabecalho() {
        fParser.emplace();
        fParser->header_limit(std::uint32_t(TVornServidorHttp::LimiteCabecalho));
        // A body is refused: any Content-Length above 0 ends the header read with body_limit.
        fParser->body_limit(0);
        fFluxo.expires_after(milliseconds(TVornServidorHttp::PrazoCabecalhoMs));
        http::async_read_header(
            fFluxo, fBuffer, *fParser,
            [eu = shared_from_this()](error_code ec, std::size_t) { eu->AoLerCabecalho(ec); });
    }

    // The request line's length, once read; none while it is still being read.
    std::optional<std::size_t> LinhaPedido() const {
        const http::request<http::empty_body>& pedido = fParser->get();
        if (pedido.target().empty()) return std::nullopt;
        return pedido.method_string().size() + pedido.target().size() + 10; // spaces, version, CRLF
    }
    bool LinhaLonga() const {
        const std::optional<std::size_t> linha = LinhaPedido();
        return !linha || *linha > TVornServidorHttp::LimiteLinhaPedido;
    }

    std::optional<TRecusa> Recusa(error_code ec) const {
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
            return LinhaLonga() ? TRecusa{414, "request line too long"}
                                : TRecusa{431, "request header fields too large"};
        if (ec == http::error::body_limit) return TRecusa{413, "requests take no body"};
        // Anything else the parser found wrong; the stream ending is no request at all.
        if (ec.category() == http::make_error_code(http::error::bad_method).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message)
            return TRecusa{400, "malformed request"};
        return std::nullopt;
    }

    void AoLerCabecalho(error_code ec) {
        if (ec) {
            const std::optional<TRecusa> recusa = Recusa(ec);
            // A time-out or a client gone: nobody to answer.
            if (!recusa) return Abandonar();
            return Recusar(*recusa);
        }
        const http::request<http::empty_body>& pedido = fParser->get();
        fVersao = pedido.version();
        if (fParser->chunked() || pedido.count(http::field::transfer_encoding) > 0)
            return Recusar({413, "requests take no body"});
        if (LinhaLonga()) return Recusar({414, "request line too long"});
        // Two Host fields leave open which one the access rules judge, and a proxy in
        // front may take the other: HTTP refuses such a request.
        if (pedido.count(http::field::host) > 1) return Recusar({400, "malformed request"});
        const std::optional<QUrl> url = UrlDoAlvo(
            QByteArrayView(pedido.target().data(), qsizetype(pedido.target().size())),
            QByteArrayView(pedido[http::field::host].data(), qsizetype(pedido[http::field::host].size())));
        if (!url) return Recusar({400, "malformed request"});
        fManter = pedido.keep_alive();
        fHead = pedido.method() == http::verb::head;

        TVornPedidoHttp p;
        p.Metodo = fHead ? QByteArray("GET")
                         : QByteArray(pedido.method_string().data(), int(pedido.method_string().size()));
        p.Caminho = url->path(QUrl::FullyDecoded);
        p.Consulta = QUrlQuery(*url);
        for (const auto& campo : pedido)
            p.Cabecalhos.emplace_back(QByteArray(campo.name_string().data(), int(campo.name_string().size())),
                                      QByteArray(campo.value().data(), int(campo.value().size())));
        p.Upgrade = websocket::is_upgrade(pedido);

        auto resposta = std::make_shared<TResposta>(fNucleo.shared_from_this(), weak_from_this());
        fResposta = resposta;
        fAguardando = true;
        Vigiar();
        TVornNucleoHttp& n = fNucleo;
        n.NoPrincipal([&n, p = std::move(p), resposta = std::move(resposta)] {
            if (p.Upgrade)
                n.AoAbrirWebSocket(p, resposta);
            else
                n.AoPedir(p, resposta);
        });
    }

    void Recusar(const TRecusa& recusa) {
        fManter = false;
        fHead = false;
        Responder(recusa.Status, {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}},
                  JsonDeErro(recusa.Status, QString::fromLatin1(recusa.Texto)));
    }

    // While the answer is being made: a client that goes is noticed (its request may be
    // dropped); one that sends its next request already is left for later.
    void Vigiar() {
        fVigiando = true;
        fFluxo.socket().async_wait(tcp::socket::wait_read, [eu = shared_from_this()](error_code ec) {
            eu->fVigiando = false;
            if (ec == asio::error::operation_aborted || !eu->fAguardando) return;
            // A look at the next byte without waiting: one there, or none yet on an
            // open connection, is a client that stays; the end or an error is one gone.
            tcp::socket& s = eu->fFluxo.socket();
            error_code espiada;
            s.non_blocking(true, espiada);
            char c;
            const std::size_t n =
                espiada ? 0 : s.receive(asio::buffer(&c, 1), tcp::socket::message_peek, espiada);
            if (!ec && (n > 0 || espiada == asio::error::would_block)) {
                eu->fSegura = eu;
                return;
            }
            eu->Abandonar();
        });
    }
    void PararVigia() {
        fAguardando = false;
        if (!fVigiando) return;
        error_code ec;
        fFluxo.socket().cancel(ec);
    }

    // Closes once the answer is out, reading what the client still sends for a moment,
    // so that its unread data does not reset the connection before it reads the answer.
    void Encerrar() {
        error_code ec;
        fFluxo.socket().shutdown(tcp::socket::shutdown_send, ec);
        fFluxo.expires_after(milliseconds(2000));
        Descartar();
    }
    void Descartar() {
        fBuffer.clear();
        fFluxo.async_read_some(fBuffer.prepare(4096), [eu = shared_from_this()](error_code ec, std::size_t) {
            if (ec) return eu->Abandonar();
            eu->Descartar();
        });
    }

    TVornNucleoHttp& fNucleo;
    beast::tcp_stream fFluxo;
    beast::flat_buffer fBuffer;
    std::optional<http::request_parser<http::empty_body>> fParser;
    std::weak_ptr<TResposta> fResposta;
    unsigned fVersao = 11;
    bool fManter = false;
    bool fHead = false;
    bool fAguardando = false; // the main thread is making the answer
    bool fVigiando = false;
    bool fFim = false;
    // The session's own hold on itself while its answer is made and no watch runs (the
    // next request is already waiting): the answer holds it only weakly.
    std::shared_ptr<TSessaoHttp> fSegura;
};

TResposta::~TResposta() {
    if (fEnviada) return;
    asio::post(fNucleo->Io, [s = fSessao] {
        if (const auto sessao = s.lock()) sessao->Abandonar();
    });
}

void TResposta::Enviar(int status, const TVornCabecalhos& cabecalhos, const QByteArray& corpo) {
    if (fEnviada) return;
    fEnviada = true;
    fAoDesligar = nullptr;
    asio::post(fNucleo->Io, [s = fSessao, status, cabecalhos, corpo] {
        if (const auto sessao = s.lock()) sessao->Responder(status, cabecalhos, corpo);
    });
}

std::unique_ptr<TVornClienteAoVivo> TResposta::Aceitar() {
    fEnviada = true;
    fAoDesligar = nullptr;
    auto canal = std::make_shared<TCanalWs>();
    TVornNucleoHttp* nucleo = fNucleo.get();
    asio::post(fNucleo->Io, [s = fSessao, canal, nucleo] {
        if (const auto sessao = s.lock()) sessao->AceitarWs(canal);
        if (canal->Sessao.expired()) canal->Desligar(nucleo->Io);
    });
    return std::make_unique<TClienteAoVivo>(fNucleo, canal);
}

} // namespace

void TVornNucleoHttp::Aceitar(TEscuta& escuta) {
    escuta.Aceitador.async_accept([this, &escuta](error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors, say: try again in a moment rather than spin.
            escuta.Pausa.expires_after(milliseconds(100));
            return escuta.Pausa.async_wait([this, &escuta](error_code) { Aceitar(escuta); });
        }
        socket.set_option(tcp::no_delay(true), ec);
        std::make_shared<TSessaoHttp>(*this, std::move(socket))->Iniciar();
        Aceitar(escuta);
    });
}

quint16 TVornNucleoHttp::Abrir(const QList<QHostAddress>& enderecos, quint16 porta, error_code& ec) {
    for (const QHostAddress& endereco : enderecos) {
        const asio::ip::address ip = asio::ip::make_address(endereco.toString().toStdString(), ec);
        if (ec) break;
        const tcp::endpoint ponto(ip, porta);
        tcp::acceptor& a = Escutas.emplace_back(std::make_unique<TEscuta>(Io))->Aceitador;
        a.open(ponto.protocol(), ec);
        if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) a.bind(ponto, ec);
        if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) break;
        porta = a.local_endpoint().port();
    }
    if (!ec) return porta;
    Escutas.clear();
    return 0;
}

TVornServidorHttp::TVornServidorHttp(TVornLinhaAsio& linha, TAoPedir aoPedir,
                                     TAoAbrirWebSocket aoAbrirWebSocket, QObject* parent)
    : QObject(parent), fNucleo(std::make_shared<TVornNucleoHttp>(linha.Io(), this, std::move(aoPedir),
                                                                 std::move(aoAbrirWebSocket))) {}

TVornServidorHttp::~TVornServidorHttp() = default;

quint16 TVornServidorHttp::Escutar(const QList<QHostAddress>& enderecos, quint16 porta) {
    error_code ec;
    quint16 escolhida = fNucleo->Abrir(enderecos, porta, ec);
    // A port picked on the first address may be taken on another: pick again.
    for (int vez = 0; porta == 0 && ec == asio::error::address_in_use && vez < 8; ++vez)
        escolhida = fNucleo->Abrir(enderecos, porta, ec);
    if (escolhida == 0) return 0;
    for (const auto& escuta : fNucleo->Escutas)
        fNucleo->Aceitar(*escuta);
    return escolhida;
}
