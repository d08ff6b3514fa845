#pragma once
// The 18 scale models, in ordinal order, and one row of facts per model: its names,
// its request, its own weight-field positions, the interpretation a read applies to a
// reply, and the class the component creates for it.
#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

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
    QByteArray Protocolo = QByteArray("N\xE3o Definido");
    int Decimais = 1000;
};

// The weight (or weight code) a read of `resposta` gives: a pure function of the
// reply, the weight-field positions, the decimal separator and what earlier readings
// left in `estado`.  Raises EVornErro where the model's interpretation raises (a read
// turns that into -9).
using TInterpretarModelo = double (*)(QByteArrayView resposta, int posIni, int posFim, char separador,
                                      TEstadoModelo& estado);

class TVornBALClass;

struct TFichaModelo {
    const char* Nome;      // "balToledo": the enumeration's value name, as the window lists it
    const char* ModeloStr; // "Toledo": the name the model object reports and logs
    QByteArrayView Pedido; // the bytes SolicitarPeso sends
    bool LimparAntes;      // the port is purged before the request (Toledo 2090 keeps what came before)
    bool SoEscuta;         // a reading never asks, it only listens (Lider, Libratek)
    int PosIni, PosFim;    // the model's own weight-field positions (0 and 0: none)
    TInterpretarModelo Interpretar;
    std::unique_ptr<TVornBALClass> (*Criar)(QObject* AOwner);
};

// The row of `modelo`; a value outside the table gets the generic model's row.
const TFichaModelo& FichaModelo(TVornBALModelo modelo);

// "balToledo" ... the enumeration's value names; empty outside the table.
QString NomeModelo(TVornBALModelo modelo);

// Creates the model object of `modelo` (a value outside the table gets the generic
// model) with the component as owner.
std::unique_ptr<TVornBALClass> CriarModelo(TVornBALModelo modelo, QObject* AOwner);
