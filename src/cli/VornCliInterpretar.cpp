// vornbal interpret: replies given in hex through a model's interpretation, no port involved.
#include "VornCliApoio.h"
#include "VornCliComandos.h"

#include "VornBALModelo.h"
#include "VornCodigos.h"
#include "VornErros.h"
#include "VornUtil.h"

#include <climits>
#include <iostream>
#include <string>

namespace {

// The replies go through the model's interpretation in order, as one model object
// reads them: what a reading leaves for the next (Toledo's divisor) carries over
// unless every reply starts afresh.
struct TInterpretacao {
    const TFichaModelo& ficha;
    // Start and length of the weight field: posFim is a length, not an end position.
    int posIni, posFim;
    bool novoPorResposta;
    // Lives as long as the run, which is how one call of Ler affects the next.
    TEstadoModelo estado;

    // What a read of `resposta` leaves in UltimoPesoLido.
    double Ler(const QByteArray& resposta) {
        // Cleared before the read rather than after it, so that a reply never sees what an earlier
        // one left, even one that raised halfway.
        if (novoPorResposta) estado = TEstadoModelo();
        try {
            return ficha.Interpretar(resposta, posIni, posFim, SeparadorDecimal(), estado);
        } catch (const std::exception& e) {
            // A reply that raises does not end the run: its -9 is printed like a value, so output
            // lines still match replies one to one.
            EscreverErro(MensagemDe(e));
            return VornCodigo::Erro;
        }
    }
};

} // namespace

// Builds one TInterpretacao from the options and feeds it the REPLY arguments or, without them,
// the lines of standard input. A reply the model cannot interpret still ends in SaidaOk, while bad
// hex raises EUso.
int ComandoInterpret(const QStringList& argumentos) {
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Interprets replies with a model, without a port.  Prints one line per reply: the\n"
                       "value a read of that reply stores in UltimoPesoLido (-9 when the interpretation\n"
                       "raised; its message goes to stderr), as %.15g in the C locale.\n"
                       "All replies go through one model object in order (state such as Toledo's divisor\n"
                       "carries over); --fresh gives each reply a new one.\n"
                       "Toledo 2180 and LucasTec read several CR-ended lines per reading: give each line,\n"
                       "without its CR, as one reply.  Libratek replies are read by status and field."));
    p.addOptions({
        {QStringLiteral("model"), QStringLiteral("Scale model: enum name (balToledo) or ordinal 0-17."),
         QStringLiteral("MODEL")},
        {QStringLiteral("pos-ini"), QStringLiteral("Weight field start (PosIni)."), QStringLiteral("N")},
        {QStringLiteral("pos-fim"), QStringLiteral("Weight field length (PosFim)."), QStringLiteral("N")},
        {QStringLiteral("decimal-separator"),
         QStringLiteral("The system's decimal separator for this run (default: the locale's)."),
         QStringLiteral("C")},
        {QStringLiteral("fresh"), QStringLiteral("A new model object for every reply.")},
    });
    p.addPositionalArgument(QStringLiteral("REPLY"),
                            QStringLiteral("One reply in hex, two digits per byte (\"02 31 2e 35 03\"); "
                                           "blanks, ':' and '-' between bytes are ignored; \"\" is an empty "
                                           "reply.  Without REPLY, one reply per line of standard input."),
                            QStringLiteral("[REPLY...]"));
    if (!AnalisarComando(p, QStringLiteral("interpret"), argumentos, QString())) return SaidaOk;

    const TFichaModelo& ficha = FichaModelo(LerModeloObrigatorio(p));
    // The values follow the member order of TInterpretacao. INT_MIN as the lower bound rules out
    // no int, and an option not given falls back to the model's own field.
    TInterpretacao interpretacao{ficha,
                                 LerInteiroOpcional(p, QStringLiteral("pos-ini"), INT_MIN, ficha.PosIni),
                                 LerInteiroOpcional(p, QStringLiteral("pos-fim"), INT_MIN, ficha.PosFim),
                                 p.isSet(QStringLiteral("fresh")),
                                 {}};
    // Must come before the first Ler, which asks SeparadorDecimal() again for each reply.
    AplicarSeparadorDecimal(p);

    const QStringList textos = p.positionalArguments();
    if (!textos.isEmpty()) {
        // Every argument is checked before anything is printed.
        QList<QByteArray> respostas;
        for (const QString& t : textos) {
            const std::optional<QByteArray> r = LerHex(t);
            // No value means malformed text; an empty reply is a value like another and passes.
            if (!r) throw EUso(QStringLiteral("bad hex reply '%1'").arg(t));
            respostas << *r;
        }
        for (const QByteArray& r : respostas)
            EscreverLinha(NumeroC(interpretacao.Ler(r)));
        return SaidaOk;
    }
    std::string linha;
    for (int numero = 1; std::getline(std::cin, linha); ++numero) {
        // getline drops the LF but leaves the CR of a CRLF line. The empty test guards back(),
        // which is undefined on an empty string; an empty line goes on as an empty reply and gets
        // its own output line.
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        const std::optional<QByteArray> r = LerHex(QString::fromStdString(linha));
        if (!r)
            throw EUso(
                QStringLiteral("line %1: bad hex reply '%2'").arg(numero).arg(QString::fromStdString(linha)));
        EscreverLinha(NumeroC(interpretacao.Ler(*r)));
    }
    return SaidaOk;
}
