#include "VornImpressora.h"

#include "VornCups.h"
#include "VornErros.h"

#include <chrono>

namespace {
const char* const TituloTrabalho = "VornDevice";

// How long the print server may take to accept the connection, and how long it may
// stay silent in all during a lookup (and again during a job), checked every half
// second: a server that accepts and never answers stalled a lookup for a minute.
constexpr int EsperaConexaoMs = 3000;
constexpr int SilencioMs = 3000;
constexpr double PassoSilencioS = 0.5;

// A connection to the CUPS server of the process with bounded waits, closed on every
// way out; null when not asked for or when the server did not accept it in time.  Only
// a connection asked for loads the CUPS library.
class TConexaoCups {
public:
    explicit TConexaoCups(bool conectar)
        : fCups(conectar ? &Cups() : nullptr),
          fHttp(fCups ? fCups->httpConnect2(fCups->cupsServer(), fCups->ippPort(), nullptr, AF_UNSPEC,
                                            fCups->cupsEncryption(), 1, EsperaConexaoMs, nullptr)
                      : nullptr) {
        if (fHttp) fCups->httpSetTimeout(fHttp, PassoSilencioS, &TConexaoCups::SeguirEsperando, this);
        Rearmar();
    }
    ~TConexaoCups() {
        if (fHttp) fCups->httpClose(fHttp);
    }
    TConexaoCups(const TConexaoCups&) = delete;
    TConexaoCups& operator=(const TConexaoCups&) = delete;
    http_t* Http() const { return fHttp; }
    // The library's functions; only for a connection that was made.
    const TVornCups& Funcoes() const { return *fCups; }
    // From now on the server may again stay silent SilencioMs in all.
    void Rearmar() { fPrazo = std::chrono::steady_clock::now() + std::chrono::milliseconds(SilencioMs); }

private:
    // Asked after each silent step: a request the server has not answered by the
    // deadline fails.
    static int SeguirEsperando(http_t*, void* conexao) {
        return std::chrono::steady_clock::now() < static_cast<TConexaoCups*>(conexao)->fPrazo ? 1 : 0;
    }

    const TVornCups* fCups;
    http_t* fHttp;
    std::chrono::steady_clock::time_point fPrazo;
};

// The server's queues; none without a connection.
TImpressoras Listar(const TConexaoCups& cups) {
    TImpressoras r;
    if (!cups.Http()) return r;
    cups_dest_t* destinos = nullptr;
    const int n = cups.Funcoes().cupsGetDests2(cups.Http(), &destinos);
    QString padrao;
    for (int i = 0; i < n; ++i) {
        const QString nome = QString::fromUtf8(destinos[i].name);
        if (destinos[i].is_default) padrao = nome;
        if (destinos[i].instance == nullptr) r.Nomes << nome;
    }
    cups.Funcoes().cupsFreeDests(n, destinos);
    if (!padrao.isEmpty()) r.Padrao = int(r.Nomes.indexOf(padrao));
    return r;
}
} // namespace

TImpressoras ListarImpressoras() {
    return Listar(TConexaoCups(true));
}

bool PodeSerImpressora(const QString& Porta) {
    const QString nome = NomeImpressora(Porta);
    if (nome == QLatin1String("*")) return true;
    // CUPS refuses queue names of more than 127 bytes, or with blanks, control
    // characters or any of / \ ? ' " #.
    const QByteArray bytes = nome.toUtf8();
    if (bytes.isEmpty() || bytes.size() > 127) return false;
    for (const char c : bytes)
        if ((c >= 0 && c <= ' ') || c == 127 || QByteArrayView("/\\?'\"#").contains(c)) return false;
    return true;
}

void VerificarImpressora(const QString& Porta) {
    // A name no queue can have is not found without asking the server.
    AcharImpressora(Porta, Listar(TConexaoCups(PodeSerImpressora(Porta))));
}

void ImprimirRaw(const QString& Porta, const QByteArray& dados) {
    // One connection for the lookup and the job, each with its own deadline.
    TConexaoCups cups(PodeSerImpressora(Porta));
    const TImpressoras lista = Listar(cups);
    const QString impressora = lista.Nomes[AcharImpressora(Porta, lista)];
    // CUPS refuses an empty document; with nothing to print there is no job to make.
    if (dados.isEmpty()) return;
    const QByteArray fila = impressora.toUtf8();
    http_t* const http = cups.Http();
    const TVornCups& f = cups.Funcoes();
    cups.Rearmar();

    const int trabalho = f.cupsCreateJob(http, fila.constData(), TituloTrabalho, 0, nullptr);
    if (trabalho == 0) throw EVornErro(QStringLiteral("Impressora não encontrada [%1]").arg(impressora));

    // A job whose data did not reach the server is reported, never taken as printed.
    const auto falhou = [&] {
        f.cupsCancelJob2(http, fila.constData(), trabalho, 1);
        return EVornErro(QStringLiteral("Erro ao enviar dados para a porta: %1").arg(Porta));
    };
    if (f.cupsStartDocument(http, fila.constData(), trabalho, TituloTrabalho, CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
        throw falhou();
    const bool escrito =
        f.cupsWriteRequestData(http, dados.constData(), size_t(dados.size())) == HTTP_STATUS_CONTINUE;
    const bool concluido = f.cupsFinishDocument(http, fila.constData()) == IPP_STATUS_OK;
    if (!escrito || !concluido) throw falhou();
}
