// vornbal interpret: replies given in hex through a model object, no port involved.
#include "VornCliApoio.h"
#include "VornCliComandos.h"

#include "VornBAL.h"
#include "VornBALLibratek.h"
#include "VornErros.h"
#include "VornUtil.h"

#include <climits>
#include <iostream>
#include <memory>
#include <string>

namespace {

struct TInterpretacao {
    TVornBALModelo modelo;
    std::optional<int> posIni, posFim;
    bool novoPorResposta;
    std::unique_ptr<TVornBAL> bal;

    // The component's own model object, as a change of Modelo creates it.
    void Criar() {
        bal = std::make_unique<TVornBAL>();
        bal->SetModelo(modelo);
        if (posIni) bal->SetPosIni(*posIni);
        if (posFim) bal->SetPosFim(*posFim);
    }

    // What a read of `resposta` leaves in UltimoPesoLido.
    double Ler(const QByteArray& resposta) {
        if (!bal || novoPorResposta) Criar();
        // Libratek reads its status and field in the read step itself; its
        // interpretation operation is the generic one, which its reads never use.
        if (modelo == balLibratek)
            return InterpretarLibratek(resposta, bal->PosIni(), bal->PosFim(), SeparadorDecimal()).Peso;
        try {
            return bal->InterpretarRepostaPeso(resposta);
        } catch (const std::exception& e) {
            EscreverErro(MensagemDe(e));
            return -9;
        }
    }
};

} // namespace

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

    TInterpretacao interpretacao{
        LerModeloObrigatorio(p), LerInteiroSeDado(p, QStringLiteral("pos-ini"), INT_MIN),
        LerInteiroSeDado(p, QStringLiteral("pos-fim"), INT_MIN), p.isSet(QStringLiteral("fresh")), nullptr};
    AplicarSeparadorDecimal(p);

    const QStringList textos = p.positionalArguments();
    if (!textos.isEmpty()) {
        // Every argument is checked before anything is printed.
        QList<QByteArray> respostas;
        for (const QString& t : textos) {
            const std::optional<QByteArray> r = LerHex(t);
            if (!r) throw EUso(QStringLiteral("bad hex reply '%1'").arg(t));
            respostas << *r;
        }
        for (const QByteArray& r : respostas)
            EscreverLinha(NumeroC(interpretacao.Ler(r)));
        return SaidaOk;
    }
    std::string linha;
    for (int numero = 1; std::getline(std::cin, linha); ++numero) {
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        const std::optional<QByteArray> r = LerHex(QString::fromStdString(linha));
        if (!r)
            throw EUso(
                QStringLiteral("line %1: bad hex reply '%2'").arg(numero).arg(QString::fromStdString(linha)));
        EscreverLinha(NumeroC(interpretacao.Ler(*r)));
    }
    return SaidaOk;
}
