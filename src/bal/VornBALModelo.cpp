#include "VornBALModelo.h"

#include "VornBALAFTS.h"
#include "VornBALClass.h"
#include "VornBALDigitron.h"
#include "VornBALFilizola.h"
#include "VornBALLibratek.h"
#include "VornBALLider.h"
#include "VornBALLucasTec.h"
#include "VornBALMagellan.h"
#include "VornBALMagna.h"
#include "VornBALMuller.h"
#include "VornBALRinnert.h"
#include "VornBALSaturno.h"
#include "VornBALToledo.h"
#include "VornBALToledo2090.h"
#include "VornBALToledo2180.h"
#include "VornBALUrano.h"
#include "VornBALUranoPOP.h"

#include <array>

namespace {
using Criador = std::unique_ptr<TVornBALClass> (*)(QObject*);

template <class T> std::unique_ptr<TVornBALClass> Criar(QObject* dono) {
    return std::make_unique<T>(dono);
}

struct Entrada {
    const char* nome;
    Criador criar;
};

// One row per value of TVornBALModelo, in ordinal order.
const std::array<Entrada, QuantidadeModelos> Tabela = {{
    {"balNenhum", Criar<TVornBALClass>},
    {"balFilizola", Criar<TVornBALFilizola>},
    {"balToledo", Criar<TVornBALToledo>},
    {"balToledo2090", Criar<TVornBALToledo2090>},
    {"balToledo2180", Criar<TVornBALToledo2180>},
    {"balUrano", Criar<TVornBALUrano>},
    {"balLucasTec", Criar<TVornBALLucasTec>},
    {"balMagna", Criar<TVornBALMagna>},
    {"balDigitron", Criar<TVornBALDigitron>},
    {"balMagellan", Criar<TVornBALMagellan>},
    {"balUranoPOP", Criar<TVornBALUranoPOP>},
    {"balLider", Criar<TVornBALLider>},
    {"balRinnert", Criar<TVornBALRinnert>},
    {"balMuller", Criar<TVornBALMuller>},
    {"balSaturno", Criar<TVornBALSaturno>},
    {"balAFTS", Criar<TVornBALAFTS>},
    {"balGenerica", Criar<TVornBALClass>},
    {"balLibratek", Criar<TVornBALLibratek>},
}};
} // namespace

QString NomeModelo(TVornBALModelo modelo) {
    const int i = int(modelo);
    return (i >= 0 && i < QuantidadeModelos) ? QString::fromLatin1(Tabela[i].nome) : QString();
}

std::unique_ptr<TVornBALClass> CriarModelo(TVornBALModelo modelo, QObject* AOwner) {
    const int i = int(modelo);
    if (i < 0 || i >= QuantidadeModelos) return std::make_unique<TVornBALClass>(AOwner);
    return Tabela[i].criar(AOwner);
}
