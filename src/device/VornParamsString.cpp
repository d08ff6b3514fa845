#include "VornParamsString.h"

#include "VornErros.h"
#include "VornTexto.h"

#include <algorithm>

using namespace VornTexto;

namespace {
// A value never reaches further than this past its key.
constexpr int LimiteValor = 200;

// The keys that take a value, in the order of TParamsString's members.
const char* const ChavesComValor[] = {"BAUD",      "PARITY",       "DATA",           "STOP",
                                      "HANDSHAKE", "MAXBANDWIDTH", "SENDBYTESCOUNT", "SENDBYTESINTERVAL"};

// A value read past an empty one: "HANDSHAKE= MAXBANDWIDTH=0", as the device's own
// settings text writes a handshake of none, gives HANDSHAKE the next setting.
bool OutraChave(const QByteArray& valor) {
    return std::any_of(std::begin(ChavesComValor), std::end(ChavesComValor),
                       [&](const char* chave) { return valor.startsWith(QByteArray(chave) + '='); });
}

std::optional<int> Inteiro(const QByteArray& valor) {
    const auto n = ConverterInteiro(valor);
    return n ? std::optional<int>(*n) : std::nullopt;
}
} // namespace

// Positions count from 1, and 0 means not found. In "BAUD=9600 DATA=8" BAUD is at 1, so the copy
// starts at 5 with "=9600 DATA=8"; dropping the "=" leaves "9600 DATA=8", whose blank at 5 makes
// the value its first 4 characters.
QByteArray ValorDoParametro(const QByteArray& linha, const QByteArray& chave) {
    const int p = Posicao(chave, linha);
    if (p == 0) return {};
    QByteArrayView valor = Aparar(Copiar(linha, p + int(chave.size()), LimiteValor));
    // Trimming again after the "=" is what lets "BAUD = 9600" read like "BAUD=9600".
    if (valor.startsWith('=')) valor = Aparar(Copiar(valor, 2, LimiteValor));
    const int branco = Posicao(' ', valor);
    return (branco == 0 ? valor : valor.first(branco - 1)).toByteArray();
}

QByteArray ValorIlegivel(const QString& texto) {
    const TParamsString p = LerParamsString(texto);
    const QByteArray linha = Aparar(texto.toUpper().toLatin1()).toByteArray();
    // These flags are matched by index with ChavesComValor, so a key added there needs its flag at
    // the same place here.
    const bool lidos[] = {p.Baud.has_value(),           p.Parity.has_value(),
                          p.Data.has_value(),           p.Stop.has_value(),
                          p.HandShake.has_value(),      p.MaxBandwidth.has_value(),
                          p.SendBytesCount.has_value(), p.SendBytesInterval.has_value()};
    // The table's order decides which key is reported, not the text's: "DATA=X BAUD=Y" gives
    // "BAUD=Y".
    for (std::size_t i = 0; i < std::size(ChavesComValor); ++i) {
        const QByteArray valor = ValorDoParametro(linha, ChavesComValor[i]);
        if (!lidos[i] && !valor.isEmpty() && !OutraChave(valor))
            return ChavesComValor[i] + QByteArray("=") + valor;
    }
    return {};
}

void VerificarFaixa(const TFaixaLinha& faixa, int valor) {
    if (valor < faixa.Minimo || valor > faixa.Maximo)
        throw EVornErro(QStringLiteral("Valor deve estar na faixa de %1 a %2.\n"
                                       "Normalmente os equipamentos Seriais utilizam: %3")
                            .arg(faixa.Minimo)
                            .arg(faixa.Maximo)
                            .arg(QLatin1String(faixa.Usual)));
}

// Unset values are skipped. The order decides the message: with "DATA=9 BAUD=10" the baud is
// refused first.
void VerificarFaixas(const TParamsString& p) {
    if (p.Baud) VerificarFaixa(FaixaBaud, *p.Baud);
    if (p.Data) VerificarFaixa(FaixaData, *p.Data);
    if (p.SendBytesInterval) VerificarFaixa(FaixaSendBytesInterval, *p.SendBytesInterval);
}

namespace {
const QStringList Sinais = {QStringLiteral("HARDFLOW"), QStringLiteral("SOFTFLOW")};
}

const QStringList& ChavesDoParams() {
    static const QStringList chaves =
        QStringList(std::begin(ChavesComValor), std::end(ChavesComValor)) + Sinais;
    return chaves;
}

QStringList ChavesDesconhecidas(const QString& texto) {
    static const QStringList comValor(std::begin(ChavesComValor), std::end(ChavesComValor));
    const QStringList& sinais = Sinais;
    // "KEY=VALUE", "KEY = VALUE" and "KEY VALUE" all give a key its value.
    QString linha = texto.toUpper();
    linha.replace(QLatin1Char('='), QStringLiteral(" = "));
    const QStringList palavras = linha.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList desconhecidas;
    for (qsizetype i = 0; i < palavras.size(); ++i) {
        const QString& palavra = palavras[i];
        if (palavra == QLatin1String("=") || sinais.contains(palavra)) continue;
        const bool conhecida = comValor.contains(palavra);
        if (!conhecida && !desconhecidas.contains(palavra)) desconhecidas << palavra;
        // Its value follows, after an "=" or on its own for a known key.
        if (i + 1 < palavras.size() && palavras[i + 1] == QLatin1String("="))
            i += 2;
        else if (conhecida)
            ++i;
    }
    return desconhecidas;
}

TParamsString LerParamsString(const QString& texto) {
    const QByteArray linha = Aparar(texto.toUpper().toLatin1()).toByteArray();
    TParamsString r;
    r.Baud = Inteiro(ValorDoParametro(linha, "BAUD"));

    const QByteArray paridade = ValorDoParametro(linha, "PARITY");
    // Only the first letter counts, so PARITY=EVEN reads as E. The empty test must come first
    // because the value is indexed next.
    if (!paridade.isEmpty() && QByteArray("EMNOS").contains(paridade[0]))
        r.Parity = QChar::fromLatin1(paridade[0]);

    r.Data = Inteiro(ValorDoParametro(linha, "DATA"));

    // One and a half is written with a comma; "1.5" stays unset and ValorIlegivel returns
    // "STOP=1.5".
    const QByteArray parada = ValorDoParametro(linha, "STOP");
    if (parada == "1")
        r.Stop = s1;
    else if (parada == "1,5")
        r.Stop = s1eMeio;
    else if (parada == "2")
        r.Stop = s2;

    // The flow flags take no value: the word's presence in the line sets them.
    r.HardFlow = Posicao("HARDFLOW", linha) > 0;
    r.SoftFlow = Posicao("SOFTFLOW", linha) > 0;

    const QByteArray handshake = ValorDoParametro(linha, "HANDSHAKE");
    if (handshake == "XON/XOFF")
        r.HandShake = hsXON_XOFF;
    else if (handshake == "DTR/DSR")
        r.HandShake = hsDTR_DSR;
    else if (handshake == "RTS/CTS")
        r.HandShake = hsRTS_CTS;

    r.MaxBandwidth = Inteiro(ValorDoParametro(linha, "MAXBANDWIDTH"));
    r.SendBytesCount = Inteiro(ValorDoParametro(linha, "SENDBYTESCOUNT"));
    r.SendBytesInterval = Inteiro(ValorDoParametro(linha, "SENDBYTESINTERVAL"));
    return r;
}
