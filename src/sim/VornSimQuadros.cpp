#include "VornSimQuadros.h"

#include "VornCodigos.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace {

using VornControle::CR;
using VornControle::ETX;
using VornControle::LF;
using VornControle::SOH;
using VornControle::STX;

long long Potencia10(int casas) {
    long long p = 1;
    for (int i = 0; i < casas; ++i)
        p *= 10;
    return p;
}

// `peso` with `casas` decimals and `separador`, padded on the left with
// `enchimento` to `largura` characters (the callers keep the weight in range).
QByteArray Decimal(double peso, int casas, int largura, char separador = '.', char enchimento = '0') {
    const long long escala = Potencia10(casas);
    const long long unidades = std::llround(peso * double(escala));
    QByteArray texto = QByteArray::number(unidades / escala);
    if (casas > 0) texto += separador + QByteArray::number(unidades % escala).rightJustified(casas, '0');
    return texto.rightJustified(largura, enchimento);
}

// A whole number of the model's smallest unit, zero-padded.
QByteArray Implicito(double peso, int casas, int largura) {
    return QByteArray::number(std::llround(peso * double(Potencia10(casas)))).rightJustified(largura, '0');
}

// A reading in motion next to `peso`: one step up, or down at the top of the range.
double Vizinho(double peso, double passo, double maximo) {
    return peso + passo <= maximo ? peso + passo : peso - passo;
}

using Construtor = QByteArray (*)(double peso, double maximo, char separador);

struct Modelo {
    TVornBALModelo modelo;
    Construtor estavel;
    Construtor instavel; // nullptr: the protocol has no unstable reply
};

// Generic scale: STX, the weight in 7 characters, ETX (read with PosIni 2, PosFim 7).
QByteArray GenericaEstavel(double p, double, char) {
    return STX + Decimal(p, 3, 7) + ETX;
}
QByteArray GenericaInstavel(double, double, char) {
    return STX + QByteArray("IIIIIII") + ETX;
}

// Filizola: STX, thousandths in six digits, ETX.
QByteArray FilizolaEstavel(double p, double, char) {
    return STX + Implicito(p, 3, 6) + ETX;
}
QByteArray FilizolaInstavel(double, double, char) {
    return STX + QByteArray("IIIII") + ETX;
}

// Toledo layout A: STX, status, six digits of thousandths, status byte with bit 3
// clear (three decimals), tare and filler up to the CR at byte 22.
QByteArray ToledoQuadro(const QByteArray& peso6) {
    return STX + QByteArray(" ") + peso6 + char(0x20) + QByteArray("000000000000") + CR;
}
QByteArray ToledoEstavel(double p, double, char) {
    return ToledoQuadro(Implicito(p, 3, 6));
}
QByteArray ToledoInstavel(double, double, char) {
    return ToledoQuadro("IIIIII");
}

// Toledo 2090: an empty first line, then the 16-byte frame STX, "0", status x, "0",
// seven digits of thousandths, five fillers.
QByteArray Toledo2090Estavel(double p, double, char) {
    return QByteArray() + CR + LF + STX + "0x0" + Implicito(p, 3, 7) + "00000" + CR + LF;
}

// Toledo 2180: five CR-ended lines, the weight in tenths after a backquote.
QByteArray Toledo2180Linha(double p) {
    return QByteArray("P`") + Implicito(p, 1, 6) + CR;
}
QByteArray Toledo2180Estavel(double p, double, char) {
    QByteArray r;
    for (int i = 0; i < 5; ++i)
        r += Toledo2180Linha(p);
    return r;
}
QByteArray Toledo2180Instavel(double p, double maximo, char) {
    // Lines 3, 4 and 5 disagree.
    const double outro = Vizinho(p, 0.1, maximo);
    return Toledo2180Linha(p) + Toledo2180Linha(p) + Toledo2180Linha(p) + Toledo2180Linha(outro) +
           Toledo2180Linha(p);
}

// Urano: "PESO: 1,250kg"; a blank two places before PESO marks an unstable weight.
QByteArray UranoEstavel(double p, double, char) {
    return "PESO: " + Decimal(p, 3, 0, ',') + "kg\r\n";
}
QByteArray UranoInstavel(double p, double, char) {
    return "  PESO: " + Decimal(p, 3, 0, ',') + "kg\r\n";
}

// LucasTec: four CR-ended lines with net, tare and gross.
QByteArray LucasTecLinha(double p) {
    const QByteArray d = Decimal(p, 3, 0);
    return QByteArray(1, STX) + "Liq " + d + " kg L Tara 0.000 kg T Bruto " + d + " kg B " + CR;
}
QByteArray LucasTecEstavel(double p, double, char) {
    QByteArray r;
    for (int i = 0; i < 4; ++i)
        r += LucasTecLinha(p);
    return r;
}
QByteArray LucasTecInstavel(double p, double maximo, char) {
    // Lines 2, 3 and 4 disagree.
    const double outro = Vizinho(p, 0.001, maximo);
    return LucasTecLinha(p) + LucasTecLinha(p) + LucasTecLinha(outro) + LucasTecLinha(p);
}

// Magna: "PESO 1.250kg" CR LF; the weight between the blank and the "k".
QByteArray MagnaEstavel(double p, double, char) {
    return "PESO " + Decimal(p, 3, 0) + "kg\r\n";
}

// Digitron: STX, the weight in bytes 2 to 8, ETX.
QByteArray DigitronEstavel(double p, double, char) {
    return STX + Decimal(p, 3, 7) + ETX;
}
QByteArray DigitronInstavel(double, double, char) {
    return STX + QByteArray("IIIIIII") + ETX;
}

// Magellan: the short frame STX, weight, ETX.
QByteArray MagellanEstavel(double p, double, char) {
    return STX + Decimal(p, 3, 7) + ETX;
}
QByteArray MagellanInstavel(double, double, char) {
    return STX + QByteArray("IIIIII") + ETX;
}

// Urano POP: "PESO L: 1,250kg"; the "g" must fall within 16 bytes of "PESO L:".
QByteArray UranoPOPEstavel(double p, double, char) {
    return "PESO L: " + Decimal(p, 3, 0, ',') + "kg\r\n";
}
QByteArray UranoPOPInstavel(double, double, char) {
    return "PESO L: IIIIIkg\r\n";
}

// Lider: SOH, the weight with leading blanks, E (stable) or I (unstable), STX.
QByteArray LiderEstavel(double p, double, char) {
    return SOH + Decimal(p, 3, 7, '.', ' ') + 'E' + STX;
}
QByteArray LiderInstavel(double p, double, char) {
    return SOH + Decimal(p, 3, 7, '.', ' ') + 'I' + STX;
}

// Rinnert and Muller: STX, "+", the weight, ETX.  Muller keeps only the digits of a
// field that does not end in ETX, so its weight is six characters and the ETX falls
// within the seven bytes after the "+".
QByteArray RinnertEstavel(double p, double, char) {
    return STX + ('+' + Decimal(p, 3, 7)) + ETX;
}
QByteArray MullerEstavel(double p, double, char) {
    return STX + ('+' + Decimal(p, 3, 6)) + ETX;
}
QByteArray RinnertInstavel(double, double, char) {
    return QByteArray() + STX + 'I' + ETX;
}

// Saturno: the digits with the high bit set, the reader's decimal mark, "E", CR LF.
QByteArray SaturnoEstavel(double p, double, char separador) {
    QByteArray texto = Decimal(p, 3, 7, separador);
    for (char& c : texto)
        if (c >= '0' && c <= '9') c = char(c | 0x80);
    return texto + "E\r\n";
}
QByteArray SaturnoInstavel(double, double, char) {
    return "IE\r\n";
}

// AFTS: STX, the weight backwards in bytes 2 to 8, ETX.
QByteArray AFTSEstavel(double p, double, char) {
    QByteArray texto = Decimal(p, 3, 7);
    std::reverse(texto.begin(), texto.end());
    return STX + texto + ETX;
}
QByteArray AFTSInstavel(double, double, char) {
    return STX + QByteArray("      I") + ETX;
}

// Libratek: status, four fillers, the signed weight in bytes 7 to 15, unit, CR LF.
QByteArray LibratekQuadro(const char* status, double p) {
    return status + (",GS,+" + Decimal(p, 4, 8)) + "kg\r\n";
}
QByteArray LibratekEstavel(double p, double, char) {
    return LibratekQuadro("ST", p);
}
QByteArray LibratekInstavel(double p, double, char) {
    return LibratekQuadro("US", p);
}

// One row per value of TVornBALModelo, in ordinal order.
constexpr std::array<Modelo, QuantidadeModelos> Modelos = {{
    {balNenhum, GenericaEstavel, GenericaInstavel},
    {balFilizola, FilizolaEstavel, FilizolaInstavel},
    {balToledo, ToledoEstavel, ToledoInstavel},
    {balToledo2090, Toledo2090Estavel, nullptr},
    {balToledo2180, Toledo2180Estavel, Toledo2180Instavel},
    {balUrano, UranoEstavel, UranoInstavel},
    {balLucasTec, LucasTecEstavel, LucasTecInstavel},
    {balMagna, MagnaEstavel, nullptr},
    {balDigitron, DigitronEstavel, DigitronInstavel},
    {balMagellan, MagellanEstavel, MagellanInstavel},
    {balUranoPOP, UranoPOPEstavel, UranoPOPInstavel},
    {balLider, LiderEstavel, LiderInstavel},
    {balRinnert, RinnertEstavel, RinnertInstavel},
    {balMuller, MullerEstavel, RinnertInstavel},
    {balSaturno, SaturnoEstavel, SaturnoInstavel},
    {balAFTS, AFTSEstavel, AFTSInstavel},
    {balGenerica, GenericaEstavel, GenericaInstavel},
    {balLibratek, LibratekEstavel, LibratekInstavel},
}};

constexpr bool EmOrdem() {
    for (int i = 0; i < QuantidadeModelos; ++i)
        if (Modelos[i].modelo != TVornBALModelo(i)) return false;
    return true;
}
static_assert(EmOrdem(), "one row per model, in the enumeration's order");

const Modelo& Linha(TVornBALModelo modelo) {
    const int i = int(modelo);
    return Modelos[(i >= 0 && i < QuantidadeModelos) ? i : 0];
}

} // namespace

double PesoRepresentado(TVornBALModelo modelo, double peso) {
    const double escala = double(Potencia10(FichaModelo(modelo).Casas));
    return double(std::llround(peso * escala)) / escala;
}

QList<QByteArray> ConstruirRespostas(TVornBALModelo modelo, double peso, bool instavel, char separador) {
    const Modelo& m = Linha(modelo);
    const TFichaModelo& ficha = FichaModelo(modelo);
    if (!std::isfinite(peso) || peso < 0)
        throw std::invalid_argument("the weight must be a number of 0 kg or more");
    if (peso > ficha.Maximo)
        throw std::invalid_argument(QStringLiteral("this model sends at most %1 kg")
                                        .arg(ficha.Maximo, 0, 'f', ficha.Casas)
                                        .toStdString());
    if (instavel && !m.instavel) throw std::invalid_argument("this model has no unstable reply");
    const double p = PesoRepresentado(modelo, peso);
    QList<QByteArray> respostas;
    if (instavel) respostas << m.instavel(p, ficha.Maximo, separador);
    respostas << m.estavel(p, ficha.Maximo, separador);
    return respostas;
}
