#include "VornBALModelo.h"

#include "VornBALAFTS.h"
#include "VornBALClass.h"
#include "VornBALDigitron.h"
#include "VornBALLibratek.h"
#include "VornBALLider.h"
#include "VornBALLucasTec.h"
#include "VornBALMuller.h"
#include "VornBALRinnert.h"
#include "VornBALSaturno.h"

#include <array>

namespace {
using Criador = std::unique_ptr<TVornBALClass> (*)(QObject*);

template <class T> std::unique_ptr<TVornBALClass> Criar(QObject* dono) { return std::make_unique<T>(dono); }

struct Entrada {
    const char* nome;
    Criador criar;
};

// One row per value of TVornBALModelo, in ordinal order.
const std::array<Entrada, QuantidadeModelos> Tabela = {{
    {"balNenhum", Criar<TVornBALClass>},
    {"balFilizola", Criar<TVornBALClass>},
    {"balToledo", Criar<TVornBALClass>},
    {"balToledo2090", Criar<TVornBALClass>},
    {"balToledo2180", Criar<TVornBALClass>},
    {"balUrano", Criar<TVornBALClass>},
    {"balLucasTec", Criar<TVornBALLucasTec>},
    {"balMagna", Criar<TVornBALClass>},
    {"balDigitron", Criar<TVornBALDigitron>},
    {"balMagellan", Criar<TVornBALClass>},
    {"balUranoPOP", Criar<TVornBALClass>},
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
