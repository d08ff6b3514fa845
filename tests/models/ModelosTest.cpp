#include "VornBAL.h"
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
#include "VornErros.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

TEST(Modelos, EachModelGetsItsClassAndName) {
    struct Caso {
        TVornBALModelo modelo;
        const std::type_info& classe;
        const char* nome;
    } casos[] = {
        {balToledo, typeid(TVornBALToledo), "Toledo"},
        {balToledo2090, typeid(TVornBALToledo2090), "Toledo 2090"},
        {balToledo2180, typeid(TVornBALToledo2180), "Toledo 2180"},
        {balFilizola, typeid(TVornBALFilizola), "Filizola"},
        {balUrano, typeid(TVornBALUrano), "Urano"},
        {balUranoPOP, typeid(TVornBALUranoPOP), "Urano"},
        {balMagna, typeid(TVornBALMagna), "Magna"},
        {balMagellan, typeid(TVornBALMagellan), "Magellan"},
        {balLucasTec, typeid(TVornBALLucasTec), "LucasTec"},
        {balLider, typeid(TVornBALLider), "Lider"},
        {balLibratek, typeid(TVornBALLibratek), "Libratek"},
        {balSaturno, typeid(TVornBALSaturno), "Saturno"},
        {balAFTS, typeid(TVornBALAFTS), "AFTS"},
        {balDigitron, typeid(TVornBALDigitron), "Digitron"},
        {balRinnert, typeid(TVornBALRinnert), "Rinnert"},
        {balMuller, typeid(TVornBALMuller), "Muller"},
    };
    TVornBAL bal;
    for (const Caso& c : casos) {
        bal.SetModelo(c.modelo);
        const TVornBALClass& modelo = *bal.BAL();
        EXPECT_EQ(typeid(modelo), c.classe) << c.nome;
        EXPECT_EQ(bal.ModeloStr(), QString::fromLatin1(c.nome));
    }
}

TEST(ModelosToledoFilizolaUranoMagnaMagellan, TheComponentForwardsToTheModelsInterpretation) {
    TVornBAL bal;
    bal.SetModelo(balToledo);
    EXPECT_DOUBLE_EQ(bal.InterpretarRepostaPeso(QByteArray::fromHex("02 20 312c323530 03")), 1.25);
    EXPECT_EQ(static_cast<TVornBALToledo*>(bal.BAL())->Protocolo(), QByteArray("Protocolo B"));
    bal.SetModelo(balMagna);
    EXPECT_THROW(bal.InterpretarRepostaPeso(QByteArray::fromHex("5045534f 20 6b67 0d0a")), EVornErro);
}

} // namespace
