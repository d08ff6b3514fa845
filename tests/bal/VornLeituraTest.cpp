// The reading record: which values are codes and which are weights, and its JSON form.
#include "VornLeitura.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
using E = TVornEstadoLeitura;

struct Caso {
    TVornBALModelo modelo;
    double valor;
    E estado;
};

const Caso Casos[] = {
    {balToledo, 1.25, E::Estavel},     {balToledo, 0, E::Zero},
    {balToledo, -1, E::Instavel},      {balToledo, -2, E::AbaixoDeZero},
    {balToledo, -9, E::Erro},          {balToledo, -10, E::Sobrepeso},
    {balGenerica, -1.5, E::Instavel},  {balGenerica, -0.5, E::Zero},
    {balGenerica, -3, E::Erro},        {balToledo2090, -3, E::Estavel},
    {balToledo2090, -0.5, E::Estavel}, {balDigitron, -12.5, E::Estavel},
    {balLibratek, -2.5, E::Estavel},   {balLibratek, -2, E::AbaixoDeZero},
    {balDigitron, -1, E::Instavel},    {balToledo2090, -10, E::Sobrepeso},
    {balLibratek, 0, E::Zero},         {balLibratek, -9, E::Erro},
};

TEST(ReadingRecord, ExactCodesAreCodesAndOtherValuesBelowZeroAreWeightsOnlyWhereTheProtocolHasThem) {
    for (const Caso& c : Casos)
        EXPECT_EQ(ClassificarPeso(c.modelo, c.valor), c.estado)
            << NomeModelo(c.modelo).toStdString() << " " << c.valor;
}

TEST(ReadingRecord, JsonCarriesTheWeightOnlyWhenStable) {
    const QDateTime momento =
        QDateTime::fromString(QStringLiteral("2026-12-16T06:40:00.123Z"), Qt::ISODateWithMs);
    const TVornLeitura estavel =
        NovaLeitura(QStringLiteral("scale1"), balDigitron, -12.5, QByteArray("\x02-12.5\x03", 7), momento, 7);
    EXPECT_EQ(QJsonDocument(estavel.ParaJson()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"code":-12.5,"reply":"[STX]-12.5[ETX]","reply_hex":"022d31322e3503",)"
                         R"("scale":"scale1","seq":7,"status":"stable","ts":"2026-12-16T06:40:00.123Z",)"
                         R"("unit":"kg","weight":-12.5})"));

    const TVornLeitura instavel = NovaLeitura(QStringLiteral("s"), balToledo, -1, QByteArray(), momento, 1);
    const QJsonObject json = instavel.ParaJson();
    EXPECT_EQ(json.value(QStringLiteral("status")).toString(), QStringLiteral("unstable"));
    EXPECT_TRUE(json.value(QStringLiteral("weight")).isNull());
    EXPECT_EQ(json.value(QStringLiteral("code")).toDouble(), -1);
}
} // namespace
