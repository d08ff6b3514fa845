// vornbal detect: which model, at which line settings, the scale on a port is.
#include "VornCliApoio.h"
#include "VornCliComandos.h"
#include "VornCliEscuta.h"
#include "VornCliJulgamento.h"

#include "VornCodigos.h"
#include "VornDevice.h"
#include "VornUtil.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The line settings scales are commonly set to, the most common first.
const char* const ConfiguracoesComuns[] = {"9600 8N1", "4800 8N1",  "2400 8N1", "9600 7E1", "4800 7E1",
                                           "2400 7E1", "19200 8N1", "9600 7O1", "1200 7E1"};

// Spent once listening and once more per distinct request at each setting, so raising it lengthens
// the run by that factor: nine settings and three requests already make 36 waits.
constexpr int EsperaPadraoMs = 1000;
// Bytes that come closer together than this belong to one reply.
constexpr int PausaEntreRespostasMs = 100;
// Opening, setting up and closing a serial port once, with room to spare; a TCP
// connection may take up to the device's time-out on top.
constexpr int AberturaMs = 250;

// A default-constructed value, with Params empty, stands for the single attempt made on a TCP
// port; Resumo, OpcaoParams and Parametros all test for that emptiness to leave the line settings
// out.
struct TConfiguracao {
    // "BAUD=9600 DATA=8 PARITY=N STOP=1": what --params takes; empty on a TCP port,
    // which has no line settings.
    QString Params;
};

// "9600 8N1", "4800 7E1", "19200 8N2", or a speed alone (8N1).
TConfiguracao LerConfiguracao(const QString& texto) {
    // Data bits, parity and stop bits are optional only as a group, so "9600" matches and "9600
    // 7E" does not. The blank before them is optional too: in "96008N1" the speed gives back its
    // last digit and the text reads as 9600 8N1.
    static const QRegularExpression forma(
        QStringLiteral("^\\s*(\\d{2,7})(?:\\s*([5-8])([NOEMS])(1|1[.,]5|2))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch())
        throw EUso(QStringLiteral("--settings takes entries such as \"9600 8N1\" or \"4800 7E1\", not '%1'")
                       .arg(texto));
    // Group 2 is empty exactly when the optional part was absent, and then 8, N and 1 fill in for
    // all three values.
    const bool completa = !m.captured(2).isEmpty();
    QString parada = completa ? m.captured(4) : QStringLiteral("1");
    // The STOP key is written with a comma, while a --settings list must use the dot because it is
    // split at commas before it gets here. "9600 7e1.5" becomes "BAUD=9600 DATA=7 PARITY=E
    // STOP=1,5".
    parada.replace(QLatin1Char('.'), QLatin1Char(','));
    return {QStringLiteral("BAUD=%1 DATA=%2 PARITY=%3 STOP=%4")
                .arg(m.captured(1), completa ? m.captured(2) : QStringLiteral("8"),
                     completa ? m.captured(3).toUpper() : QStringLiteral("N"), parada)};
}

// One model's reading at one setting. Julgar fills the first five fields and keeps at most one
// entry per model and setting; Posicao and Tambem hold nothing useful until Classificar has run.
struct TCandidato {
    TVornBALModelo Modelo;
    // Stays valid because the list of settings does not change after construction.
    int Configuracao;    // index into the settings tried
    QByteArray Pedido;   // empty: heard without asking
    QByteArray Resposta; // the reply that convinced
    TJulgamento Julgamento;
    int Posicao = 0;     // rank, 1 = best
    QList<int> Tambem{}; // other settings at which the model read the same
};

// What arrives in the next `ms` ms, cut into replies where the line falls quiet.
QList<QByteArray> Escutar(TVornDevice& device, qint64 ms) {
    QElapsedTimer relogio;
    relogio.start();
    QList<QByteArray> respostas;
    bool nova = true;
    // The remaining time is worked out anew on each pass, so the total stays bound to `ms` however
    // many pieces arrive. A zero or negative `ms`, which Tentar can pass near the deadline, skips
    // the loop and gives an empty list.
    for (qint64 resta = ms; resta > 0; resta = ms - relogio.elapsed()) {
        // Each wait is capped at the pause length, so an empty result means the line was quiet
        // that long and the next bytes start a new reply. Pieces at 0, 40 and 250 ms give two
        // replies: the first two joined, the third alone.
        const QByteArray pedaco = device.Receber(int(std::min<qint64>(resta, PausaEntreRespostasMs)));
        if (pedaco.isEmpty()) {
            nova = true;
            continue;
        }
        // An entry is added only once bytes are in hand, so the list never holds an empty reply
        // and an empty list means silence.
        if (nova) respostas << QByteArray();
        respostas.last() += pedaco;
        nova = false;
    }
    return respostas;
}

// The reply to a request just sent: from its first byte until the line falls quiet,
// within `ms` ms.
QByteArray AguardarResposta(TVornDevice& device, qint64 ms) {
    QElapsedTimer relogio;
    relogio.start();
    QByteArray resposta;
    for (qint64 resta = ms; resta > 0; resta = ms - relogio.elapsed()) {
        // The first byte may take all the time left, since a scale can be slow to answer; after
        // it, a pause of 100 ms is enough to end the reply.
        const qint64 espera = resposta.isEmpty() ? resta : std::min<qint64>(resta, PausaEntreRespostasMs);
        const QByteArray pedaco = device.Receber(int(espera));
        // An empty result before the first byte is no end of reply: the loop goes on until the
        // time is up, and a silent scale yields an empty array, which Julgar ignores.
        if (pedaco.isEmpty() && !resposta.isEmpty()) break;
        resposta += pedaco;
    }
    return resposta;
}

// Serves one run. EstimativaMs and Resumo work right after construction; the results are to be
// read after Executar has returned true. A second Executar would add to the candidates and
// counters of the first, as nothing resets them.
class TDeteccao {
public:
    TDeteccao(QString porta, QList<TVornBALModelo> modelos, QList<TConfiguracao> configuracoes, int esperaMs,
              int aberturaMs)
        : fPorta(std::move(porta)), fModelos(std::move(modelos)), fConfiguracoes(std::move(configuracoes)),
          fEsperaMs(esperaMs), fAberturaMs(aberturaMs) {
        // Reads the member fModelos, since the parameter has been moved from by now. Models
        // sharing a request share one wait, and a model with an empty request adds none: it can
        // only be recognised from what is heard unasked.
        for (TVornBALModelo m : fModelos) {
            const QByteArray pedido = FichaModelo(m).PedidoDeLeitura();
            if (!pedido.isEmpty() && !fPedidos.contains(pedido)) fPedidos << pedido;
        }
    }

    // The longest the run can take: every setting silent, so every wait runs out.
    qint64 EstimativaMs() const {
        // Per setting: one opening, one listening wait and one wait per distinct request. With
        // nine settings, 250 ms, 1000 ms and three requests this is 9 * (250 + 1000 * 4) = 38250
        // ms. The 64-bit casts keep a large --timeout from overflowing int.
        return qint64(fConfiguracoes.size()) * (fAberturaMs + qint64(fEsperaMs) * (1 + fPedidos.size()));
    }
    QString Resumo() const {
        // One setting without Params is the TCP case, where naming a count of line settings would
        // mislead.
        const bool semLinha = fConfiguracoes.size() == 1 && fConfiguracoes.first().Params.isEmpty();
        const QString linhas = semLinha ? QString()
                                        : Contagem(fConfiguracoes.size(), QStringLiteral("line setting"),
                                                   QStringLiteral("line settings")) +
                                              QStringLiteral(" and ");
        // Adding 999 before the division rounds up, so 38250 ms is announced as 39 s and the
        // promise is not shorter than the estimate.
        return QStringLiteral("Trying %1%2 on %3 (%4, %5 ms per wait): ends within %6 s.")
            .arg(linhas)
            .arg(Contagem(fModelos.size(), QStringLiteral("model"), QStringLiteral("models")))
            .arg(fPorta)
            .arg(Contagem(fPedidos.size(), QStringLiteral("request"), QStringLiteral("requests")))
            .arg(fEsperaMs)
            .arg((EstimativaMs() + 999) / 1000);
    }

    // False when the port could not be opened (its message is on stderr).
    bool Executar() {
        // Must start before anything reads the elapsed time: the deadline checks here and in
        // Tentar, and DecorridoMs later, all measure from this point.
        fRelogio.start();
        const qint64 prazo = EstimativaMs();
        for (int k = 0; k < fConfiguracoes.size(); ++k) {
            // A setting is begun only if its opening still fits before the deadline. The loop is
            // left with break, not return, so that what was found so far is still ranked.
            if (prazo - fRelogio.elapsed() < fAberturaMs) {
                fCompleta = false;
                break;
            }
            // A new device for each setting keeps bytes and settings of the previous attempt out
            // of this one; it is deactivated before the next one opens the same port.
            TVornDevice device;
            PrepararEscuta(device, fPorta, fConfiguracoes[k].Params);
            // Failing to open ends the whole run without ranking, at whichever setting it happens,
            // and the command then prints no candidates.
            if (!AbrirEscuta(device)) return false;
            Tentar(device, k, prazo);
            device.Desativar();
            ++fTentadas;
        }
        Classificar();
        return true;
    }

    // Best first once Executar has returned true; before the ranking they stand in the order in
    // which they were read.
    const QList<TCandidato>& Candidatos() const { return fCandidatos; }
    const QList<TConfiguracao>& Configuracoes() const { return fConfiguracoes; }
    const QString& Porta() const { return fPorta; }
    qint64 DecorridoMs() const { return fRelogio.elapsed(); }
    bool Completa() const { return fCompleta; }
    int Tentadas() const { return fTentadas; }
    // The first setting at which bytes came that no model read, or -1.
    int ConfiguracaoOuvida() const { return fOuvida; }

private:
    // Listens first, for scales that send unasked; asks only when the line is quiet.
    void Tentar(TVornDevice& device, int k, qint64 prazo) {
        // Takes the smaller of the usual wait and the time left, so that listening cannot carry
        // the run past the deadline.
        QList<QByteArray> ouvidas = Escutar(device, std::min<qint64>(fEsperaMs, prazo - fRelogio.elapsed()));
        // The first piece may be the tail of a frame sent before the port opened.
        if (ouvidas.size() > 1) ouvidas.removeFirst();
        // A lone piece is judged even though it may be cut, because there is nothing else to go
        // by. The empty request tells Julgar to try all the models.
        for (const QByteArray& r : ouvidas)
            Julgar(k, QByteArray(), r);
        // Any unasked bytes rule out asking, even if no model read them: on a line that talks by
        // itself a reply could not be told from the stream.
        if (!ouvidas.isEmpty()) return;
        // The remaining requests are sent even after one was answered, because another model may
        // ask differently and read its own reply better.
        for (const QByteArray& pedido : fPedidos) {
            const qint64 resta = std::min<qint64>(fEsperaMs, prazo - fRelogio.elapsed());
            // Requests are left over at this point, so the run is marked incomplete rather than
            // passing their silence off as an answer.
            if (resta <= 0) {
                fCompleta = false;
                return;
            }
            // Clearing comes before sending, so that a late answer to the previous request is not
            // judged as the answer to this one; clearing after the send could lose the start of a
            // quick reply.
            device.Limpar();
            device.EnviaString(pedido);
            Julgar(k, pedido, AguardarResposta(device, resta));
        }
    }

    // Every model that asks with `pedido` (all of them for what was heard unasked)
    // against `resposta`; the best reading per model and setting counts.
    void Julgar(int k, const QByteArray& pedido, const QByteArray& resposta) {
        // Silence must not reach the end of this method, where it would be recorded as bytes that
        // no model could read.
        if (resposta.isEmpty()) return;
        bool lida = false;
        for (TVornBALModelo m : fModelos) {
            // A reply says something only about models that would have sent this very request.
            // Models without a request are skipped here too, since an empty one never equals
            // `pedido`.
            if (!pedido.isEmpty() && FichaModelo(m).PedidoDeLeitura() != pedido) continue;
            const TJulgamento j = JulgarResposta(m, resposta);
            if (j.Classe == TClasseLeitura::Nenhuma) continue;
            lida = true;
            // The pair of model and setting is the key; several replies heard at one setting
            // compete for the same entry.
            const auto mesmo = std::find_if(fCandidatos.begin(), fCandidatos.end(), [&](const TCandidato& c) {
                return c.Modelo == m && c.Configuracao == k;
            });
            // The comparison that follows is strict, so between readings of the same class the
            // first reply heard is kept. It relies on TClasseLeitura being declared from worst to
            // best.
            if (mesmo == fCandidatos.end())
                fCandidatos << TCandidato{m, k, pedido, resposta, j};
            else if (j.Classe > mesmo->Julgamento.Classe)
                *mesmo = TCandidato{m, k, pedido, resposta, j};
        }
        // Keeps the first such setting only. It may be set although another reply was read, which
        // does no harm: SemCandidato looks at it only when there are no candidates.
        if (!lida && fOuvida < 0) fOuvida = k;
    }

    // Best first: a weight over a status code over 0; readings of 0 only when nothing
    // read better (an empty scale's frame says little about which model sent it).  Equal readings
    // tie; within a tie the specific models come before the generic ones.  A model
    // appears once, at its first setting; the others that read alike go with it.
    void Classificar() {
        TClasseLeitura melhor = TClasseLeitura::Nenhuma;
        for (const TCandidato& c : fCandidatos)
            melhor = std::max(melhor, c.Julgamento.Classe);
        // If the best class is Zero itself nothing is removed, so an empty scale still gets its
        // candidates.
        if (melhor > TClasseLeitura::Zero)
            fCandidatos.removeIf(
                [](const TCandidato& c) { return c.Julgamento.Classe == TClasseLeitura::Zero; });
        // Class decides first, then specific before generic, then the model's ordinal, then the
        // setting. The loop below depends on this order: the first entry met for a model is its
        // best class at the earliest setting.
        std::stable_sort(fCandidatos.begin(), fCandidatos.end(),
                         [](const TCandidato& a, const TCandidato& b) {
                             if (a.Julgamento.Classe != b.Julgamento.Classe)
                                 return a.Julgamento.Classe > b.Julgamento.Classe;
                             // Reached only when exactly one of the two is generic, so "b is
                             // generic" means that a goes first.
                             if (ModeloGenerico(a.Modelo) != ModeloGenerico(b.Modelo))
                                 return ModeloGenerico(b.Modelo);
                             if (a.Modelo != b.Modelo) return a.Modelo < b.Modelo;
                             return a.Configuracao < b.Configuracao;
                         });
        QList<TCandidato> unicos;
        for (const TCandidato& c : std::as_const(fCandidatos)) {
            const auto mesmo = std::find_if(unicos.begin(), unicos.end(),
                                            [&](const TCandidato& u) { return u.Modelo == c.Modelo; });
            // Later entries of a model already kept are merged or dropped. If it read 1.25 at
            // settings 0 and 2 but 0.5 at setting 3, the entry for 0 remains with Tambem = {2},
            // and setting 3 disappears.
            if (mesmo == unicos.end())
                unicos << c;
            else if (mesmo->Julgamento.Classe == c.Julgamento.Classe &&
                     mesmo->Julgamento.Peso == c.Julgamento.Peso)
                mesmo->Tambem << c.Configuracao;
        }
        fCandidatos = std::move(unicos);
        int posicao = 0;
        for (qsizetype i = 0; i < fCandidatos.size(); ++i) {
            // The rank rises only where the class changes, leaving no gaps: weight, weight, status
            // get 1, 1, 2. Specific and generic models of one class therefore share a rank, though
            // the specific ones are listed first.
            if (i == 0 || fCandidatos[i].Julgamento.Classe != fCandidatos[i - 1].Julgamento.Classe) ++posicao;
            fCandidatos[i].Posicao = posicao;
        }
    }

    QString fPorta;
    QList<TVornBALModelo> fModelos;
    // In the order of trying; candidates refer to entries by index, so this list must not be
    // reordered or shortened.
    QList<TConfiguracao> fConfiguracoes;
    // Distinct and non-empty, in the order in which the models first use them.
    QList<QByteArray> fPedidos;
    int fEsperaMs;
    // Part of the estimate and also the least time that must remain before another setting is
    // begun.
    int fAberturaMs;
    QElapsedTimer fRelogio;
    QList<TCandidato> fCandidatos;
    // Turns false as soon as the deadline cuts off a setting or a request, and the output then
    // says so.
    bool fCompleta = true;
    int fTentadas = 0;
    int fOuvida = -1;
};

// ---- What is printed -------------------------------------------------------------------

QString Peso(double peso) {
    // The status codes travel in the same double as the weight, so they have to be caught before
    // the last line, which would print them as kilograms.
    if (peso == VornCodigo::Instavel) return QStringLiteral("unstable (-1)");
    if (peso == VornCodigo::Negativo) return QStringLiteral("below zero (-2)");
    if (peso == VornCodigo::Sobrepeso) return QStringLiteral("overload (-10)");
    return NumeroC(peso) + QStringLiteral(" kg");
}

// Leaves /dev/ttyUSB0 as it is and quotes "BAUD=9600 DATA=8 PARITY=N STOP=1", so that a shell
// passes the settings on as one argument.
QString Citado(const QString& texto) {
    return texto.contains(QLatin1Char(' ')) ? QLatin1Char('"') + texto + QLatin1Char('"') : texto;
}

// The model and, for the generic models, the field they are to read.
QString Modelo(const TCandidato& c) {
    QString texto = NomeModelo(c.Modelo);
    if (ModeloGenerico(c.Modelo))
        texto +=
            QStringLiteral(" --pos-ini %1 --pos-fim %2").arg(c.Julgamento.PosIni).arg(c.Julgamento.PosFim);
    return texto;
}

// " --params ..." for a setting that has line settings.
QString OpcaoParams(const TConfiguracao& c) {
    return c.Params.isEmpty() ? QString() : QStringLiteral(" --params ") + Citado(c.Params);
}

QString Comando(const TDeteccao& d, const TCandidato& c, const QString& separador) {
    QString texto = QStringLiteral("vornbal read --model %1 --port %2").arg(Modelo(c), Citado(d.Porta())) +
                    OpcaoParams(d.Configuracoes()[c.Configuracao]);
    // The readings were made under this separator, so the suggested command has to repeat it to
    // read the same weight.
    if (!separador.isEmpty()) texto += QStringLiteral(" --decimal-separator ") + Citado(separador);
    return texto;
}

// What cannot be told apart among the best: models that read the replies the same
// way, models that read them as other weights, settings that all answered.
QStringList Empates(const TDeteccao& d) {
    QList<TCandidato> primeiros;
    for (const TCandidato& c : d.Candidatos())
        if (c.Posicao == 1) primeiros << c;
    QStringList notas;
    // Without this exit, primeiros.first() further down would be called on an empty list.
    if (primeiros.isEmpty()) return notas;

    // Parallel lists: modelosPorPeso[i] names the models that read pesos[i], with weights in the
    // order in which the ranking first meets them.
    QList<double> pesos;
    QList<QStringList> modelosPorPeso;
    QStringList modelos;
    for (const TCandidato& c : primeiros) {
        const QString nome = NomeModelo(c.Modelo);
        if (modelos.contains(nome)) continue;
        modelos << nome;
        qsizetype i = pesos.indexOf(c.Julgamento.Peso);
        if (i < 0) {
            pesos << c.Julgamento.Peso;
            modelosPorPeso << QStringList();
            i = pesos.size() - 1;
        }
        modelosPorPeso[i] << nome;
    }
    // Both kinds of note can appear together. If A and B read 1.25 and C reads 12.5, this loop
    // notes the tie of A and B, and the next block lists "1.25 kg (A, B); 12.5 kg (C)" for the
    // user to compare with the display.
    for (qsizetype i = 0; i < pesos.size(); ++i)
        if (modelosPorPeso[i].size() > 1)
            notas << QStringLiteral(
                         "Tied first, reading the replies the same way (%1): %2. They cannot be told "
                         "apart from these replies; any of them reads this scale.")
                         .arg(Peso(pesos[i]), modelosPorPeso[i].join(QStringLiteral(", ")));
    if (pesos.size() > 1) {
        QStringList grupos;
        for (qsizetype i = 0; i < pesos.size(); ++i)
            grupos << QStringLiteral("%1 (%2)").arg(Peso(pesos[i]),
                                                    modelosPorPeso[i].join(QStringLiteral(", ")));
        notas << QStringLiteral("Tied first, reading the replies as different weights: %1. The one that "
                                "matches the scale's display is the right one.")
                     .arg(grupos.join(QStringLiteral("; ")));
    }
    // Only the first candidate's settings are discussed, because it is the one whose command the
    // text output suggests.
    const TCandidato& melhor = primeiros.first();
    if (!melhor.Tambem.isEmpty()) {
        QStringList configuracoes{d.Configuracoes()[melhor.Configuracao].Params};
        for (int k : melhor.Tambem)
            configuracoes << d.Configuracoes()[k].Params;
        notas << QStringLiteral("%1 answered alike at %2: this port does not tell these settings apart (a "
                                "pseudo-terminal keeps only the speed); the first is used below.")
                     .arg(modelos.first(), configuracoes.join(QStringLiteral(", ")));
    }
    return notas;
}

QString SemCandidato(const TDeteccao& d) {
    QString texto = QStringLiteral("No candidate: ");
    // Separates a line that spoke in an unknown way, where looking at the bytes helps, from one
    // that stayed silent.
    if (d.ConfiguracaoOuvida() >= 0) {
        const TConfiguracao& c = d.Configuracoes()[d.ConfiguracaoOuvida()];
        texto += QStringLiteral("bytes came%1 that none of the models reads; look at them with vornbal sniff "
                                "--port %2%3 --send 05")
                     .arg(c.Params.isEmpty() ? QString() : QStringLiteral(" at ") + c.Params,
                          Citado(d.Porta()), OpcaoParams(c));
    } else
        texto += QStringLiteral("nothing answered at the line settings tried");
    return texto + QLatin1Char('.');
}

// The dash keeps the third column filled on a TCP port, so that splitting a line at its tabs finds
// a visible value there.
QString Parametros(const TConfiguracao& c) {
    return c.Params.isEmpty() ? QStringLiteral("-") : c.Params;
}

QString Incompleta(const TDeteccao& d) {
    return QStringLiteral("Stopped at its estimate after %1 of %2 line settings.")
        .arg(d.Tentadas())
        .arg(d.Configuracoes().size());
}

void MostrarTexto(const TDeteccao& d, const QString& separador) {
    // The texts go into a single multi-argument arg call, which replaces in one pass; a "%3" among
    // a reply's bytes is thus printed and not taken for a placeholder.
    for (const TCandidato& c : d.Candidatos())
        EscreverLinha(
            QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6")
                .arg(c.Posicao)
                .arg(Modelo(c), Parametros(d.Configuracoes()[c.Configuracao]), Peso(c.Julgamento.Peso),
                     c.Pedido.isEmpty() ? QStringLiteral("(unasked)") : TraduzirNaoImprimiveis(c.Pedido),
                     TraduzirNaoImprimiveis(c.Resposta)));
    // Comes ahead of the "No candidate" line as well, so that an empty result from a shortened run
    // is not read as a full search.
    if (!d.Completa()) EscreverLinha(Incompleta(d));
    if (d.Candidatos().isEmpty()) {
        EscreverLinha(SemCandidato(d));
        return;
    }
    for (const QString& nota : Empates(d))
        EscreverLinha(nota);
    EscreverLinha(QStringLiteral("Use: ") + Comando(d, d.Candidatos().first(), separador));
}

void MostrarJson(const TDeteccao& d, const QString& separador) {
    QJsonArray candidatos;
    for (const TCandidato& c : d.Candidatos()) {
        QJsonObject o;
        o.insert(QStringLiteral("rank"), c.Posicao);
        o.insert(QStringLiteral("model"), NomeModelo(c.Modelo));
        if (ModeloGenerico(c.Modelo)) {
            o.insert(QStringLiteral("pos_ini"), c.Julgamento.PosIni);
            o.insert(QStringLiteral("pos_fim"), c.Julgamento.PosFim);
        }
        // An empty string on a TCP port, unlike the dash of the text output.
        o.insert(QStringLiteral("params"), d.Configuracoes()[c.Configuracao].Params);
        QStringList tambem;
        for (int k : c.Tambem)
            tambem << d.Configuracoes()[k].Params;
        o.insert(QStringLiteral("also_params"), QJsonArray::fromStringList(tambem));
        // The raw number: status codes stay -1, -2 or -10 here, and the reader has to tell them
        // from weights.
        o.insert(QStringLiteral("weight"), c.Julgamento.Peso);
        o.insert(QStringLiteral("request"), TraduzirNaoImprimiveis(c.Pedido));
        // The hex form gives the exact bytes beside the readable one; both are empty when the
        // reply was heard unasked.
        o.insert(QStringLiteral("request_hex"), QString::fromLatin1(c.Pedido.toHex()));
        o.insert(QStringLiteral("reply"), TraduzirNaoImprimiveis(c.Resposta));
        o.insert(QStringLiteral("reply_hex"), QString::fromLatin1(c.Resposta.toHex()));
        // Each candidate carries its own command, whereas the text output gives only that of the
        // first.
        o.insert(QStringLiteral("command"), Comando(d, c, separador));
        candidatos << o;
    }
    QJsonObject o;
    o.insert(QStringLiteral("port"), d.Porta());
    o.insert(QStringLiteral("estimate_ms"), d.EstimativaMs());
    o.insert(QStringLiteral("elapsed_ms"), d.DecorridoMs());
    o.insert(QStringLiteral("complete"), d.Completa());
    o.insert(QStringLiteral("candidates"), candidatos);
    QStringList notas = d.Candidatos().isEmpty() ? QStringList{SemCandidato(d)} : Empates(d);
    if (!d.Completa()) notas.prepend(Incompleta(d));
    o.insert(QStringLiteral("notes"), QJsonArray::fromStringList(notas));
    // The compact form has no line breaks, so the whole result is one line.
    EscreverLinha(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

} // namespace

// Arguments are checked before the estimate is printed and before AbrirEscuta is called, so a
// usage error costs no waiting and leaves no partial output.
int ComandoDetect(const QStringList& argumentos) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Finds which of the models, at which line settings, the scale on PORT speaks.  For each line\n"
        "setting it listens first (for scales that send unasked); if nothing comes it sends each\n"
        "request the models use (ENQ, \"P\", \"W\") and judges the reply with each model's own\n"
        "reading: a candidate is a model whose frames have the reply's shape (start and end bytes,\n"
        "terminators, length) and whose reading gives a weight or a status without failing.\n"
        "Prints the estimate first, then the candidates best first, one per line, separated by\n"
        "tabs: rank, model, line settings (--params), what it read, the request ((unasked) when\n"
        "heard unasked) and the reply, with control bytes spelled out; then the ties that cannot\n"
        "be told apart and the command line to use.  Never runs past its estimate."));
    p.addOptions({
        {QStringLiteral("port"), QStringLiteral("Port: /dev/ttyUSB0, COM1 (= /dev/ttyS0), TCP:host[:port]."),
         QStringLiteral("PORT")},
        {QStringLiteral("models"),
         QStringLiteral("Models to try, comma separated (names or ordinals; default all 18)."),
         QStringLiteral("LIST")},
        {QStringLiteral("settings"),
         QStringLiteral("Line settings to try, comma separated, e.g. \"9600 8N1,4800 7E1\" (default: %1).")
             .arg(QStringList(std::begin(ConfiguracoesComuns), std::end(ConfiguracoesComuns))
                      .join(QLatin1Char(','))),
         QStringLiteral("LIST")},
        {QStringLiteral("timeout"),
         QStringLiteral("How long to listen, and to wait for each reply, in ms (default %1).")
             .arg(EsperaPadraoMs),
         QStringLiteral("MS")},
        OpcaoSeparadorDecimal(),
        {QStringLiteral("json"),
         QStringLiteral("One JSON object with the estimate, the candidates and the notes.")},
    });
    if (!AnalisarComando(p, QStringLiteral("detect"), argumentos, QString())) return SaidaOk;
    SemArgumentos(p);
    if (!p.isSet(QStringLiteral("port"))) throw EUso(QStringLiteral("--port is required"));
    const QString porta = p.value(QStringLiteral("port"));

    QList<TVornBALModelo> modelos;
    if (p.isSet(QStringLiteral("models"))) {
        // A model given twice, for instance by name and by ordinal, is kept once at its first
        // place; a duplicate would only repeat the same judgements.
        for (const QString& nome : p.value(QStringLiteral("models")).split(QLatin1Char(',')))
            if (const TVornBALModelo m = LerModelo(nome); !modelos.contains(m)) modelos << m;
    } else {
        for (int i = 0; i < QuantidadeModelos; ++i)
            modelos << TVornBALModelo(i);
    }
    // Never handed to AbrirEscuta: it only answers whether the port is TCP and what its time-out
    // is. Executar makes its own devices.
    TVornDevice device;
    PrepararEscuta(device, porta, QString());
    // A TCP port is tried once: line settings mean nothing there.
    QList<TConfiguracao> configuracoes{TConfiguracao()};
    if (device.IsTCPPort()) {
        if (p.isSet(QStringLiteral("settings")))
            throw EUso(QStringLiteral("--settings has no meaning on a TCP port"));
    } else {
        // Removes the empty placeholder meant for TCP; left in, it would be tried as a setting of
        // its own.
        configuracoes.clear();
        const QStringList textos =
            p.isSet(QStringLiteral("settings"))
                ? p.value(QStringLiteral("settings")).split(QLatin1Char(','))
                : QStringList(std::begin(ConfiguracoesComuns), std::end(ConfiguracoesComuns));
        for (const QString& t : textos) {
            const TConfiguracao c = LerConfiguracao(t);
            // The device's own rules refuse what a reader would (a speed it cannot set).
            TVornDevice ensaio;
            // Done for the whole list beforehand, so a bad last entry is refused before the first
            // one has used up its waits.
            PrepararEscuta(ensaio, porta, c.Params);
            configuracoes << c;
        }
    }
    const int espera = LerInteiroOpcional(p, QStringLiteral("timeout"), 1, EsperaPadraoMs);
    // Has to precede Executar, because the models' readings are made under the separator in force.
    AplicarSeparadorDecimal(p);
    const QString separador = p.value(QStringLiteral("decimal-separator"));
    const bool json = p.isSet(QStringLiteral("json"));

    // TimeOut counts seconds, hence the factor: a time-out of 3 s makes 3250 ms per opening on
    // TCP, against 250 ms on a serial port.
    const int abertura = AberturaMs + (device.IsTCPPort() ? device.TimeOut() * 1000 : 0);
    TDeteccao deteccao(porta, modelos, configuracoes, espera, abertura);
    // Left out with --json, where the object must be the only output; the estimate is in its
    // estimate_ms instead.
    if (!json) EscreverLinha(deteccao.Resumo());
    if (!deteccao.Executar()) return SaidaPorta;
    json ? MostrarJson(deteccao, separador) : MostrarTexto(deteccao, separador);
    // Depends on the candidates alone: a run stopped at its deadline still succeeds if it found
    // one, and a complete run without any ends with 4.
    return deteccao.Candidatos().isEmpty() ? SaidaNadaEncontrado : SaidaOk;
}
