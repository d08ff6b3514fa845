// The reading record: which values are codes and which are weights, which replies
// are no reading at all, and its JSON form.
#include "VornLeitura.h"
#include "Hex.h"
#include "VornBAL.h"
#include "VornTexto.h"
#include "VornUtil.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {
using E = TVornEstadoLeitura;

// One number can mean different things to two models, so each row ties a value to a model: -3 is
// an error for balGenerica and a stable weight for balToledo2090.
struct Caso {
    TVornBALModelo modelo;
    double valor;
    E estado;
};

// For balGenerica a fraction below zero ends in the state of its whole part: -1.5 counts as -1
// (unstable) and -0.5 as 0 (zero). Where the protocol has weights below zero, only the exact code
// counts: balLibratek at -2 is below zero, at -2.5 a stable weight.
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
    const TVornLeitura estavel = NovaLeitura(QStringLiteral("scale1"), balDigitron, -12.5,
                                             QByteArray("\x02-0012.5\x03", 9), true, momento, 7);
    EXPECT_EQ(QJsonDocument(estavel.ParaJson()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"code":-12.5,"reply":"[STX]-0012.5[ETX]","reply_hex":"022d303031322e3503",)"
                         R"("scale":"scale1","seq":7,"status":"stable","ts":"2026-12-16T06:40:00.123Z",)"
                         R"("type":"reading","unit":"kg","weight":-12.5})"));

    const TVornLeitura instavel =
        NovaLeitura(QStringLiteral("s"), balToledo, -1, QByteArray("\x02IIIIII\x03"), true, momento, 1);
    const QJsonObject json = instavel.ParaJson();
    EXPECT_EQ(json.value(QStringLiteral("status")).toString(), QStringLiteral("unstable"));
    EXPECT_TRUE(json.value(QStringLiteral("weight")).isNull());
    EXPECT_EQ(json.value(QStringLiteral("code")).toDouble(), -1);
}

// The live service writes the record's JSON itself: the bytes QJsonDocument writes of
// the record's object, for what the fields can hold (text to escape, no weight, a
// detail, fractions, large numbers, no time).
TEST(ReadingRecord, ItsCompactJsonIsTheObjectsOwnText) {
    const QDateTime momento =
        QDateTime::fromString(QStringLiteral("2026-01-02T03:04:05.006Z"), Qt::ISODateWithMs);
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos += char(b);
    struct Caso {
        QString balanca;
        TVornBALModelo modelo;
        double valor;
        QByteArray resposta;
        QDateTime momento;
        quint64 seq;
    };
    const std::vector<Caso> casos = {
        {QStringLiteral("scale1"), balDigitron, -12.5, QByteArray("\x02-0012.5\x03", 9), momento, 7},
        {QStringLiteral("balança \"1\"\\\t\x01/é€"), balFilizola, 1.25, H("02 303031323530 03"), momento, 1},
        {QStringLiteral("s"), balToledo, -1, QByteArray("\x02IIIIII\x03"), momento, 18446744073709551615ull},
        {QStringLiteral("s"), balGenerica, 0.1 + 0.2, todos, momento.addMSecs(-6), 2},
        {QStringLiteral("s"), balGenerica, 123456789.125, QByteArray("123456789.125"),
         momento.addYears(-2000), 3},
        {QStringLiteral("s"), balToledo, 0, QByteArray(), QDateTime(), 4},
        {QStringLiteral("s"), balToledo, 0, QByteArray("\r\n\b\f\x7f"), momento.toLocalTime(), 5},
    };
    for (const Caso& c : casos) {
        // Unrecognised, so that the detail is written too.
        TVornLeitura l = NovaLeitura(c.balanca, c.modelo, c.valor, c.resposta, false, c.momento, c.seq);
        SCOPED_TRACE(l.JsonCompacto().toStdString());
        EXPECT_EQ(l.JsonCompacto(), QJsonDocument(l.ParaJson()).toJson(QJsonDocument::Compact));
        l.Momento = c.momento; // not turned into UTC by the factory
        EXPECT_EQ(l.JsonCompacto(), QJsonDocument(l.ParaJson()).toJson(QJsonDocument::Compact));
    }
    const TVornLeitura offline = LeituraOffline(QStringLiteral("s"), momento, 9);
    EXPECT_EQ(offline.JsonCompacto(), QJsonDocument(offline.ParaJson()).toJson(QJsonDocument::Compact));
}

// One row per model: a well-formed frame of an empty scale, its status frames, and a
// frame of another model (none for the generic models, which have no frame of their
// own).  The frames follow each protocol's written layout.
struct Modelo {
    TVornBALModelo modelo;
    QByteArray zero;
    std::vector<std::pair<QByteArray, E>> estados;
    QByteArray alheio;
    // Zero means that the row gives no field: Componente then takes the positions from the model's
    // FichaModelo. The two generic rows give 2 and 7.
    int posIni = 0, posFim = 0;
};

// Some models compare several lines before they give a weight, so their replies are built by
// repeating one line.
QByteArray Linhas(const char* linha, int vezes) {
    QByteArray r;
    for (int i = 0; i < vezes; ++i)
        r += linha;
    return r;
}

// These four frames serve twice, as a model's own zero and as the foreign frame of another. They
// must stay above Modelos: objects at namespace scope in one source file are initialised in order,
// and the table copies them.
const QByteArray FilizolaZero = H("02 303030303030 03");
const QByteArray LibratekZero("ST,GS,+000.0000kg\r\n");
const QByteArray UranoZero("PESO: 0,000kg\r\n");
const QByteArray ToledoZero = H("02 20302c303030 03");

const Modelo Modelos[] = {
    {balNenhum,
     H("02 2020302e303030 03"),
     {{H("02 20202020202049 03"), E::Instavel}, {H("02 2020202020204e 03"), E::AbaixoDeZero}},
     {},
     2,
     7},
    {balFilizola,
     FilizolaZero,
     {{H("02 4949494949 03"), E::Instavel},
      {H("02 4e4e4e4e4e 03"), E::AbaixoDeZero},
      {H("02 5353535353 03"), E::Sobrepeso}},
     LibratekZero},
    {balToledo,
     ToledoZero,
     {{H("02 494949494949 03"), E::Instavel},
      {H("02 4e4e4e4e4e4e 03"), E::AbaixoDeZero},
      {H("02 535353535353 03"), E::Sobrepeso}},
     QByteArray("PESO 0.000kg\r\n")},
    {balToledo2090,
     H("0d0a 02 307830 30303030303030 3030303030 0d0a"),
     {{H("0d0a 02 307330 30303031323530 3030303030 0d0a"), E::Sobrepeso}},
     FilizolaZero},
    {balToledo2180,
     Linhas("P`000000\r", 5),
     {{Linhas("P`000010\r", 4) + "P`000020\r", E::Instavel}, {Linhas("P000000\r", 5), E::Instavel}},
     FilizolaZero},
    {balUrano,
     UranoZero,
     {{QByteArray("  PESO: 1,250kg\r\n"), E::Instavel}, {QByteArray("PESO:-1,250kg\r\n"), E::AbaixoDeZero}},
     FilizolaZero},
    {balLucasTec,
     Linhas("\x02Liq 0.000 kg L Tara 0.000 kg T Bruto 0.000 kg B \r", 4),
     {{Linhas("\x02Liq 0.000 kg L Tara 2.000 kg T Bruto 1.000 kg B \r", 4), E::AbaixoDeZero},
      {Linhas("\x02Liq 1.000 kg L Tara 0.000 kg T Bruto 1.000 kg B \r", 2) +
           "\x02Liq 2.000 kg L Tara 0.000 kg T Bruto 2.000 kg B \r" +
           "\x02Liq 1.000 kg L Tara 0.000 kg T Bruto 1.000 kg B \r",
       E::Instavel}},
     FilizolaZero},
    {balMagna, QByteArray("PESO 0.000kg\r\n"), {{QByteArray("PESO N\r\n"), E::AbaixoDeZero}}, FilizolaZero},
    {balDigitron,
     H("02 30303030303030 03"),
     {{H("02 20202020202049 03"), E::Instavel},
      {H("02 2020202020204e 03"), E::AbaixoDeZero},
      {H("02 20202020202053 03"), E::Sobrepeso}},
     H("01 2020302e303030 45 02")},
    {balMagellan,
     H("02 302e303030 03"),
     {{H("02 494949494949 03"), E::Instavel},
      {H("02 4e4e4e4e4e4e 03"), E::AbaixoDeZero},
      {H("02 535353535353 03"), E::Sobrepeso}},
     UranoZero},
    {balUranoPOP,
     QByteArray("PESO L: 0,000kg\r\n"),
     {{QByteArray("PESO L: IIIIIkg\r\n"), E::Instavel}, {QByteArray("PESO L: NNNNNkg\r\n"), E::AbaixoDeZero}},
     UranoZero},
    {balLider, H("01 2020302e303030 45 02"), {{H("01 2020312e323530 49 02"), E::Instavel}}, FilizolaZero},
    {balRinnert,
     H("02 2b 3030302e303030 03"),
     {{H("02 2b 49 03"), E::Instavel}, {H("02 2b 4e 03"), E::AbaixoDeZero}, {H("02 2b 53 03"), E::Sobrepeso}},
     FilizolaZero},
    {balMuller,
     H("02 2b 303030303030 03"),
     {{H("02 2b 49 03"), E::Instavel}, {H("02 2b 4e 03"), E::AbaixoDeZero}, {H("02 2b 53 03"), E::Sobrepeso}},
     H("02 2b 3030302e303030 03")},
    {balSaturno,
     QByteArray("0E\r\n"),
     {{QByteArray("IE\r\n"), E::Instavel},
      {QByteArray("NE\r\n"), E::AbaixoDeZero},
      {QByteArray("SE\r\n"), E::Sobrepeso}},
     FilizolaZero},
    {balAFTS,
     H("02 30303030303030 03"),
     {{H("02 20202020202049 03"), E::Instavel},
      {H("02 2020202020204e 03"), E::AbaixoDeZero},
      {QByteArray("=00.1000-\r\n"), E::AbaixoDeZero},
      {QByteArray("=00.10000\r\n"), E::Estavel},
      {H("02 20202020202053 03"), E::Sobrepeso}},
     LibratekZero},
    {balGenerica,
     H("02 2020302e303030 03"),
     {{H("02 20202020202049 03"), E::Instavel}, {H("02 20202020202053 03"), E::Sobrepeso}},
     {},
     2,
     7},
    {balLibratek,
     LibratekZero,
     {{QByteArray("US,GS,+001.2500kg\r\n"), E::Instavel},
      {QByteArray("OL,GS,-000.0000kg\r\n"), E::AbaixoDeZero},
      {QByteArray("OL,GS,+000.0000kg\r\n"), E::Sobrepeso}},
     ToledoZero},
};

// The record of a read of `resposta` by a fresh component of the model, with the
// field the row names, and the value the read returned.
std::pair<TVornLeitura, double> Registro(const Modelo& m, const QByteArray& resposta) {
    TVornBAL bal;
    bal.SetModelo(m.modelo);
    if (m.posIni) bal.SetPosIni(m.posIni);
    if (m.posFim) bal.SetPosFim(m.posFim);
    const TVornLeitura r = bal.LerQuadroChegado(resposta, QStringLiteral("s"), 1, QDateTime());
    return {r, bal.UltimoPesoLido()};
}

TEST(ReadingRecord, EveryModelsFramesKeepTheirStatusAndNothingElseReadsAsAWeight) {
    ASSERT_EQ(std::size(Modelos), size_t(QuantidadeModelos));
    const QByteArray ruido("XABCDEFG\r");
    for (const Modelo& m : Modelos) {
        const std::string nome = NomeModelo(m.modelo).toStdString();
        EXPECT_EQ(Registro(m, m.zero).first.Estado, E::Zero) << nome;
        for (const auto& [quadro, estado] : m.estados)
            EXPECT_EQ(Registro(m, quadro).first.Estado, estado)
                << nome << " " << quadro.toHex().toStdString();
        for (const QByteArray& outro : {ruido, m.alheio}) {
            if (outro.isEmpty()) continue;
            const auto [r, valor] = Registro(m, outro);
            EXPECT_EQ(r.Estado, E::Erro) << nome << " " << outro.toHex().toStdString();
            EXPECT_EQ(r.Detalhe, QStringLiteral("unrecognised reply")) << nome;
            // The code stays what the component returned.
            EXPECT_EQ(r.Codigo, valor) << nome;
        }
    }
}

TEST(ReadingRecord, AGenericModelWithoutAFieldReadsNothing) {
    for (const TVornBALModelo modelo : {balNenhum, balGenerica}) {
        const TVornLeitura r = Registro({modelo, {}, {}, {}}, H("02 2020302e303030 03")).first;
        EXPECT_EQ(r.Estado, E::Erro);
        EXPECT_EQ(r.ParaJson().value(QStringLiteral("detail")).toString(),
                  QStringLiteral("unrecognised reply"));
    }
}

TEST(ReadingRecord, SilenceIsNoEmptyScale) {
    const TVornLeitura r = Registro({balToledo, {}, {}, {}}, QByteArray()).first;
    EXPECT_EQ(r.Estado, E::Erro);
    EXPECT_EQ(r.Detalhe, QStringLiteral("no reply"));
    EXPECT_EQ(r.Codigo, 0);
}

TEST(ReadingRecord, AReadingOfSeveralLinesIsReadWhole) {
    // Two lines short of a reading, or one line of noise among them: no reading.
    const Modelo& toledo2180 = Modelos[balToledo2180];
    EXPECT_EQ(Registro(toledo2180, Linhas("P`000000\r", 3)).first.Estado, E::Erro);
    EXPECT_EQ(Registro(toledo2180, Linhas("P`000000\r", 4) + "P`0A0000\r").first.Estado, E::Erro);
    EXPECT_EQ(Registro(toledo2180, Linhas("P`001250\r", 5) + "\n").first.Estado, E::Estavel);
    // The lines ahead of the ones that must agree take no part: the tail of an older
    // reading among them is no noise in this one.
    const Modelo& lucasTec = Modelos[balLucasTec];
    const char* linha = "\x02Liq 1.000 kg L Tara 0.000 kg T Bruto 1.000 kg B \r";
    EXPECT_EQ(Registro(lucasTec, QByteArray("0 kg B \r") + Linhas(linha, 3)).first.Estado, E::Estavel);
    EXPECT_EQ(Registro(lucasTec, Linhas(linha, 3) + "0 kg B \r").first.Estado, E::Erro);
}
} // namespace
