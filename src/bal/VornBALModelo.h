#pragma once
// The 18 scale models, in ordinal order, and one row of facts per model: its names,
// its request, its own weight-field positions, the interpretation a read applies to a
// reply, and the class the component creates for it.
#include "VornTexto.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>

#include <QString>
#include <span>

#include <memory>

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

// A reading of several CR-ended lines (Toledo 2180, LucasTec): how many lines one
// reading takes, and how many of the last ones must give the same weight for it to
// count.  No lines: one reply is one reading.
struct TLinhasLeitura {
    int Quantas = 0;
    int Concordantes = 0;

    // The weight of a reading whose lines gave `pesos`, in order: the last line's
    // when the last `Concordantes` agree, else -1 (unstable).
    double Peso(std::span<const double> pesos) const;
};

class TVornBALClass;

struct TFichaModelo {
    const char* Nome;      // "balToledo": the enumeration's value name, as the window lists it
    const char* ModeloStr; // "Toledo": the name the model object reports and logs
    QByteArrayView Pedido; // the bytes SolicitarPeso sends
    bool LimparAntes;      // the port is purged before the request (Toledo 2090 keeps what came before)
    bool SoEscuta;         // a reading never asks, it only listens (Lider, Libratek)
    int PosIni, PosFim;    // the model's own weight-field positions (0 and 0: none)
    TLerModelo Ler;
    std::unique_ptr<TVornBALClass> (*Criar)(QObject* AOwner);
    TLinhasLeitura Linhas = {};

    // The same raising EVornErro where the model's interpretation fails.
    double Interpretar(QByteArrayView resposta, int posIni, int posFim, char separador,
                       TEstadoModelo& estado) const {
        return VornTexto::ValorOuErro(Ler(resposta, posIni, posFim, separador, estado));
    }
};

// The row of `modelo`; a value outside the table gets the generic model's row.
const TFichaModelo& FichaModelo(TVornBALModelo modelo);

// "balToledo" ... the enumeration's value names; empty outside the table.
QString NomeModelo(TVornBALModelo modelo);

// Creates the model object of `modelo` (a value outside the table gets the generic
// model) with the component as owner.
std::unique_ptr<TVornBALClass> CriarModelo(TVornBALModelo modelo, QObject* AOwner);
