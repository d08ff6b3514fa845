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
#include "VornCodigos.h"

#include <algorithm>
#include <array>

namespace {
using VornTexto::TPeso;

template <class T> std::unique_ptr<TVornBALClass> Criar(QObject* dono) {
    return std::make_unique<T>(dono);
}

// Most models read the reply and the separator alone.
template <TPeso (*F)(QByteArrayView, char)>
TPeso SoResposta(QByteArrayView resposta, int, int, char separador, TEstadoModelo&) {
    return F(resposta, separador);
}

TPeso Toledo(QByteArrayView resposta, int, int, char separador, TEstadoModelo& estado) {
    return InterpretarToledo(resposta, separador, estado);
}
TPeso Magellan(QByteArrayView resposta, int, int, char separador, TEstadoModelo& estado) {
    return InterpretarMagellan(resposta, separador, estado);
}
TPeso Generico(QByteArrayView resposta, int posIni, int posFim, char separador, TEstadoModelo&) {
    return InterpretarGenerico(resposta, posIni, posFim, separador);
}
// Libratek's read takes the status and the field itself; its class keeps the generic
// interpretation operation, which that read never uses.
TPeso Libratek(QByteArrayView resposta, int posIni, int posFim, char separador, TEstadoModelo&) {
    return InterpretarLibratek(resposta, posIni, posFim, separador);
}

constexpr char ENQ[] = {VornControle::ENQ, 0};

// One row per value of TVornBALModelo, in ordinal order.
const std::array<TFichaModelo, QuantidadeModelos> Tabela = {{
    {"balNenhum", "Generica", ENQ, true, false, 0, 0, Generico, Criar<TVornBALClass>},
    {"balFilizola", "Filizola", ENQ, true, false, 0, 0, SoResposta<InterpretarFilizola>,
     Criar<TVornBALFilizola>},
    {"balToledo", "Toledo", ENQ, true, false, 0, 0, Toledo, Criar<TVornBALToledo>},
    {"balToledo2090", "Toledo 2090", ENQ, false, false, 0, 0, SoResposta<InterpretarToledo2090>,
     Criar<TVornBALToledo2090>},
    // The first two lines only settle the scale; the last three must agree.
    {"balToledo2180",
     "Toledo 2180",
     ENQ,
     true,
     false,
     0,
     0,
     SoResposta<InterpretarToledo2180>,
     Criar<TVornBALToledo2180>,
     {5, 3}},
    {"balUrano", "Urano", ENQ, true, false, 0, 0, SoResposta<InterpretarUrano>, Criar<TVornBALUrano>},
    // The first line may be the tail of an older reading; it takes no part.
    {"balLucasTec",
     "LucasTec",
     ENQ,
     true,
     false,
     0,
     0,
     SoResposta<InterpretarLucasTec>,
     Criar<TVornBALLucasTec>,
     {4, 3}},
    {"balMagna", "Magna", "P", true, false, 0, 0, SoResposta<InterpretarMagna>, Criar<TVornBALMagna>},
    {"balDigitron", "Digitron", ENQ, true, false, 0, 0, SoResposta<InterpretarDigitron>,
     Criar<TVornBALDigitron>},
    {"balMagellan", "Magellan", "W", true, false, 0, 0, Magellan, Criar<TVornBALMagellan>},
    // Both Urano classes report the same model name.
    {"balUranoPOP", "Urano", ENQ, true, false, 0, 0, SoResposta<InterpretarUranoPOP>,
     Criar<TVornBALUranoPOP>},
    {"balLider", "Lider", ENQ, true, true, 0, 0, SoResposta<InterpretarLider>, Criar<TVornBALLider>},
    {"balRinnert", "Rinnert", ENQ, true, false, 0, 0, SoResposta<InterpretarRinnert>, Criar<TVornBALRinnert>},
    {"balMuller", "Muller", ENQ, true, false, 0, 0, SoResposta<InterpretarMuller>, Criar<TVornBALMuller>},
    {"balSaturno", "Saturno", ENQ, true, false, 0, 0, SoResposta<InterpretarSaturno>, Criar<TVornBALSaturno>},
    {"balAFTS", "AFTS", ENQ, true, false, 0, 0, SoResposta<InterpretarAFTS>, Criar<TVornBALAFTS>},
    {"balGenerica", "Generica", ENQ, true, false, 0, 0, Generico, Criar<TVornBALClass>},
    {"balLibratek", "Libratek", ENQ, true, true, 7, 9, Libratek, Criar<TVornBALLibratek>},
}};

bool NaTabela(TVornBALModelo modelo) {
    return int(modelo) >= 0 && int(modelo) < QuantidadeModelos;
}
} // namespace

double TLinhasLeitura::Peso(std::span<const double> pesos) const {
    if (pesos.empty() || int(pesos.size()) < Concordantes) return VornCodigo::Instavel;
    const auto ultimas = pesos.last(Concordantes);
    return std::all_of(ultimas.begin(), ultimas.end(), [&](double p) { return p == pesos.back(); })
               ? pesos.back()
               : double(VornCodigo::Instavel);
}

const TFichaModelo& FichaModelo(TVornBALModelo modelo) {
    return Tabela[NaTabela(modelo) ? int(modelo) : int(balGenerica)];
}

QString NomeModelo(TVornBALModelo modelo) {
    return NaTabela(modelo) ? QString::fromLatin1(Tabela[modelo].Nome) : QString();
}

std::unique_ptr<TVornBALClass> CriarModelo(TVornBALModelo modelo, QObject* AOwner) {
    return FichaModelo(modelo).Criar(AOwner);
}
