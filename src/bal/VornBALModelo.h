#pragma once
// The 18 scale models, in ordinal order, and one row of facts per model: its names,
// its request, its own weight-field positions, the interpretation a read applies to a
// reply, the shape of its well-formed frames and how a stream of them divides, the
// weights its frames carry, and the class the component creates for it.  Whatever
// reads replies (the component, detect, the simulator, the service) reads them here.
#include "VornCodigos.h"
#include "VornTexto.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>

#include <QString>
#include <span>

#include <memory>
#include <optional>

enum TVornBALModelo {
    balNenhum,
    balFilizola,
    balToledo,
    balToledo2090,
    balToledo2180,
    balUrano,
    balLucasTec,
    balMagna,
    balDigitron,
    balMagellan,
    balUranoPOP,
    balLider,
    balRinnert,
    balMuller,
    balSaturno,
    balAFTS,
    balGenerica,
    balLibratek
};
constexpr int QuantidadeModelos = 18;

// What one reading leaves for the next in the models that keep anything (Toledo,
// Magellan): the divisor of a weight text without decimal separator (100 for good
// once a long frame's status bit 3 was seen) and the name of the Toledo layout last
// recognised.
struct TEstadoModelo {
    QByteArrayView Protocolo = "N\xE3o Definido"; // one of the layout names, literals all
    int Decimais = 1000;
};

// The weight (or weight code) a read of `resposta` gives, or why it gives none: a
// pure function of the reply, the weight-field positions, the decimal separator and
// what earlier readings left in `estado`.  A read turns a failure into -9.
using TLerModelo = VornTexto::TPeso (*)(QByteArrayView resposta, int posIni, int posFim, char separador,
                                        TEstadoModelo& estado);

// Whether a reply has the shape of the model's well-formed frames (for the models
// that read several lines: of one line, its CR removed).  The generic models have no
// frame of their own: their shape is the weight field they were told (`posIni`,
// `posFim`), and without one nothing they read has a shape.
using TFormatoModelo = bool (*)(QByteArrayView resposta, int posIni, int posFim);

// A reading of several CR-ended lines (Toledo 2180, LucasTec): how many lines one
// reading takes, how many of the last ones must give the same weight for it to
// count, and the mark of a line that carries a weight (a line without it gives the
// code its interpretation gives, never a malformed reading).  No lines: one reply is
// one reading.
struct TLinhasLeitura {
    int Quantas = 0;
    int Concordantes = 0;
    const char* Marca = nullptr;

    // The weight of a reading whose lines gave `pesos`, in order: the last line's
    // when the last `Concordantes` agree, else -1 (unstable).
    double Peso(std::span<const double> pesos) const;
};

class TVornBALClass;

// How a read writes the reply it read to the log: " - hh:nn:ss:zzz RX <- ...", the
// same without the leading blank, or not at all.
enum class TLinhaResposta { ComEspaco, SemEspacoInicial, Nenhuma };

// Everything a model is.  A row names what differs from the defaults below, which are
// the generic protocol's: ENQ after a purge, one reply read without terminator, its
// reply and result lines, 200 ms between the request and the read.
struct TFichaModelo {
    static constexpr char ENQ[] = {VornControle::ENQ, 0};

    const char* Nome;            // "balToledo": the enumeration's value name, as the window lists it
    const char* ModeloStr;       // "Toledo": the name the model object reports and logs
    QByteArrayView Pedido = ENQ; // the bytes SolicitarPeso sends
    bool LimparAntes = true;     // the port is purged before the request (Toledo 2090 keeps what came before)
    bool SoEscuta = false;       // a reading never asks, it only listens (Lider, Libratek)
    int PosIni = 0, PosFim = 0;  // the model's own weight-field positions (0 and 0: none)
    TLerModelo Ler = nullptr;
    std::unique_ptr<TVornBALClass> (*Criar)(QObject* AOwner) = nullptr;
    TFormatoModelo Formato = nullptr;
    // The bytes any of which ends a frame in a stream of them (the line breaks right
    // after the frame are still its own); none: one read brings one frame.
    const char* Fins = nullptr;
    int Casas = 3;           // decimals of the weight its frames carry
    double Maximo = 999.999; // the largest weight, in kg, its frames carry
    // Its frames carry weights below zero: a value at or below zero that is no
    // exact code is such a weight, not the code it truncates to.
    bool AbaixoDeZero = false;
    TLinhasLeitura Linhas = {};
    // LePeso asks again (or, for a model that only listens, reads again) while the
    // weight is unstable, until its time-out.
    bool RepetirEnquantoInstavel = false;
    int PausaMs = 200; // between the request and the read
    TLinhaResposta LinhaResposta = TLinhaResposta::ComEspaco;
    const char* SeparadorResultado = " - Resposta: "; // of the result line, before the reply
    // A failed read leaves its message where the reply would be (the log, OnLePeso).
    bool MensagemComoResposta = false;

    // The bytes a reading sends to ask for the weight; empty for the models that
    // only listen.
    QByteArray PedidoDeLeitura() const;

    // The weight the model's rules give for one reading — one frame, or the CR-ended
    // lines of one reading, line breaks after the last allowed — read afresh, with
    // nothing an earlier reading left, for a reply the model reads: none when the
    // reply (or one of its lines) lacks the shape of the model's frames, the model's
    // rules could not read a weight field, or they fail; a reading of lines needs all
    // its lines, and the ones that must agree read.
    std::optional<double> Reconhecer(QByteArrayView resposta, int posIni, int posFim, char separador) const;

    // Takes the complete frames (a reading's lines for the models that read several)
    // off the front of `recebido`, in order, and leaves what follows the last one for
    // more bytes to complete.  Line breaks ahead of a frame are the end of the one
    // before it and are dropped.
    QList<QByteArray> SepararQuadros(QByteArray& recebido) const;

    // The same raising EVornErro where the model's interpretation fails.
    double Interpretar(QByteArrayView resposta, int posIni, int posFim, char separador,
                       TEstadoModelo& estado) const {
        return VornTexto::ValorOuErro(Ler(resposta, posIni, posFim, separador, estado));
    }

private:
    // A reading by `ler` of the reply, or of each of its lines.
    template <class F> VornTexto::TPeso LerPorLinha(QByteArrayView resposta, F ler) const;
};

// The row of `modelo`; a value outside the table gets the generic model's row.
const TFichaModelo& FichaModelo(TVornBALModelo modelo);

// balNenhum and balGenerica: the models that read the field they are told.
inline bool ModeloGenerico(TVornBALModelo modelo) {
    return modelo == balNenhum || modelo == balGenerica;
}

// "balToledo" ... the enumeration's value names; empty outside the table.
QString NomeModelo(TVornBALModelo modelo);

// A model as a user names it wherever one is chosen (the tool's --model, a scale's
// section of the service's file): its name as NomeModelo gives it, ASCII letters in
// any case, or its ordinal 0-17 in decimal digits; blanks around either are ignored.
// Nothing for any other text.
std::optional<TVornBALModelo> ModeloDoNome(const QString& texto);

// Why `texto` names no model, for the user: "unknown model 'Toledo' (did you mean
// balToledo?)" for a model's name without its prefix, else "unknown model 'x' (see:
// LISTA)", `lista` being where that user finds the models (the C interface's callers
// may have no CLI).
QString ModeloDesconhecido(const QString& texto, QStringView lista = u"vornbal models");

// Creates the model object of `modelo` (a value outside the table gets the generic
// model) with the component as owner.
std::unique_ptr<TVornBALClass> CriarModelo(TVornBALModelo modelo, QObject* AOwner);
