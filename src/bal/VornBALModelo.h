#pragma once
// The 18 scale models, in ordinal order, and the table that creates their objects.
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

// "balToledo" ... the enumeration's value names, as the window lists them.
QString NomeModelo(TVornBALModelo modelo);

class TVornBALClass;
// Creates the model object of `modelo` (a value outside the table gets the generic
// model) with the component as owner.
std::unique_ptr<TVornBALClass> CriarModelo(TVornBALModelo modelo, QObject* AOwner);
