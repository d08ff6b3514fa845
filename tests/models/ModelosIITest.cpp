// The models of the second set that keep the base request and read, end to end.
#include "BalancaPty.h"
#include "VornBAL.h"
#include "VornBALAFTS.h"
#include "VornBALClass.h"
#include "VornBALDigitron.h"
#include "VornBALLibratek.h"
#include "VornBALLider.h"
#include "VornBALLucasTec.h"
#include "VornBALMuller.h"
#include "VornBALRinnert.h"
#include "VornBALSaturno.h"

#include <gtest/gtest.h>


TEST(ModelosLucasTecLiderLibratekSaturnoAftsDigitronRinnertMuller,
     OneRequestOneReadWithTheModelsInterpretation) {
    const char ENQ = '\x05';
    struct {
        TVornBALModelo modelo;
        QByteArray resposta;
        double peso;
    } casos[] = {
        {balSaturno, QByteArray::fromHex("b0b0b12eb2b5b0450d0a"), 1.25}, // high-bit 001.250 E CR LF
        {balAFTS, QByteArray::fromHex("783035322e3130307878"), 1.25},    // x052.100xx
        {balDigitron, QByteArray::fromHex("78303031323530"), 12.5},      // x001250
        {balDigitron, QByteArray::fromHex("78"), -9},                    // no field: an error while reading
    };
    for (const auto& c : casos) {
        TBalancaPty escala;
        TVornBAL componente;
        componente.SetModelo(c.modelo);
        componente.SetPorta(escala.Caminho());
        escala.Responder(ENQ, {c.resposta});
        EXPECT_DOUBLE_EQ(componente.LePeso(2000), c.peso) << componente.ModeloStr().toStdString();
        EXPECT_EQ(componente.UltimaResposta(), c.resposta);
        EXPECT_EQ(escala.Recebido(), QByteArray(1, ENQ));
    }
}
