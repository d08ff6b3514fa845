#include "VornCliJulgamento.h"

#include "VornBALLider.h"
#include "VornCodigos.h"
#include "VornTexto.h"
#include "VornUtil.h"

#include <QList>

#include <algorithm>
#include <exception>

using namespace VornTexto;

namespace {

using VornControle::CR;
using VornControle::ETX;
using VornControle::LF;
using VornControle::SOH;
using VornControle::STX;

// ---- The models' own reads --------------------------------------------------------
// Each reply with a state of its own, so nothing one reply leaves (Toledo's divisor)
// colours the next.

double Interpretar(TVornBALModelo modelo, const QByteArray& resposta, int posIni = 0, int posFim = 0) {
    const TFichaModelo& ficha = FichaModelo(modelo);
    // Only the generic models are told a field; the others keep their own.
    const bool campo = posIni != 0 || posFim != 0;
    TEstadoModelo estado;
    return ficha.Interpretar(resposta, campo ? posIni : ficha.PosIni, campo ? posFim : ficha.PosFim,
                             SeparadorDecimal(), estado);
}

// ---- Shapes -------------------------------------------------------------------------

bool Controle(char c) {
    return static_cast<unsigned char>(c) < 32;
}
bool SoControle(QByteArrayView v) {
    return std::all_of(v.begin(), v.end(), Controle);
}
bool SemControle(QByteArrayView v) {
    return std::none_of(v.begin(), v.end(), Controle);
}
// What follows byte index `i` (0-based), or nothing.
QByteArrayView Depois(const QByteArray& r, qsizetype i) {
    return i + 1 < r.size() ? QByteArrayView(r).sliced(i + 1) : QByteArrayView();
}

// One number and nothing else between the frame's control bytes: the field a generic
// model reads once it is told where (1-based start and length).
bool CampoNumerico(const QByteArray& r, int& posIni, int& posFim) {
    qsizetype inicio = 0, fim = r.size();
    while (inicio < fim && static_cast<unsigned char>(r[inicio]) <= ' ')
        ++inicio;
    while (fim > inicio && static_cast<unsigned char>(r[fim - 1]) <= ' ')
        --fim;
    const QByteArray campo = r.mid(inicio, fim - inicio);
    const char separador = SeparadorDecimal();
    if (campo.isEmpty() || !SemControle(campo) ||
        !ConverterPeso(TrocarSeparadores(campo, separador), separador, 1000))
        return false;
    posIni = int(inicio) + 1;
    posFim = int(fim - inicio);
    return true;
}

// STX, the weight, ETX.
bool FormatoFilizola(const QByteArray& r) {
    return r.size() >= 3 && r.front() == STX && r.back() == ETX &&
           SemControle(QByteArrayView(r).sliced(1, r.size() - 2));
}

// From the last STX: layout Eth (61 bytes, "02" first), A (22 bytes up to a CR), B (up
// to an ETX) or C (up to a CR), with nothing but control bytes after the frame.
bool FormatoToledo(const QByteArray& r) {
    const qsizetype p = r.lastIndexOf(STX);
    if (p < 0) return false;
    const auto em = [&r](qsizetype i, char c) { return i < r.size() && r[i] == c; };
    if (r.mid(p + 1, 2) == "02" && em(p + 60, ETX)) return true;
    if (em(p + 21, CR)) return SoControle(Depois(r, p + 21));
    for (const char fim : {ETX, CR}) {
        const qsizetype e = r.indexOf(fim, p + 1);
        if (e >= 0)
            return SemControle(QByteArrayView(r).sliced(p + 1, e - p - 1)) && SoControle(Depois(r, e));
    }
    return false;
}

// A line of 16 or 17 bytes with STX as its byte 1 or 2 and a status letter x, r or s
// as its byte 3, the packet closed by a line break.
bool FormatoToledo2090(const QByteArray& r) {
    if (!Controle(r.back())) return false;
    QByteArray linhas = r;
    linhas.replace(CR, LF);
    for (const QByteArray& l : linhas.split(LF)) {
        if ((l.size() == 16 || l.size() == 17) && (l[0] == STX || l[1] == STX) &&
            QByteArrayView("xXrRsS").contains(l[2]))
            return true;
    }
    return false;
}

// "PESO", a colon (or "N0"), the weight and "kg", then only control bytes.
bool FormatoUrano(const QByteArray& r) {
    const int peso = Posicao("PESO", r);
    if (!peso) return false;
    int sinal = Posicao(':', r, peso);
    if (!sinal) sinal = Posicao("N0", r, peso);
    const int kg = sinal ? Posicao("kg", r, sinal) : 0;
    return kg && SoControle(CopiarDesde(r, kg + 2));
}

// "PESO L:", the weight and the "g" of "kg" within its 16 bytes, then only control bytes.
bool FormatoUranoPOP(const QByteArray& r) {
    const int f = Posicao("PESO L:", r);
    const int g = f ? Posicao('g', Copiar(r, f, 16)) : 0;
    return g && SoControle(CopiarDesde(r, f + g));
}

// "PESO 1.250kg" CR LF: a blank in the line and nothing after its LF.
bool FormatoMagna(const QByteArray& r) {
    const qsizetype lf = r.indexOf(LF);
    if (lf < 1 || !SoControle(Depois(r, lf))) return false;
    QByteArrayView linha = QByteArrayView(r).first(lf);
    if (linha.endsWith(CR)) linha.chop(1);
    return linha.contains(' ') && SemControle(linha);
}

// One byte, the seven of the weight, then only control bytes (Digitron, AFTS).
bool FormatoBytes2a8(const QByteArray& r) {
    return r.size() >= 8 && SemControle(QByteArrayView(r).sliced(1, 7)) && SoControle(Depois(r, 7));
}

// Long: 22 bytes from STX to CR at fixed places; short: STX, the weight, ETX or CR.
bool FormatoMagellan(const QByteArray& r) {
    if (r.size() > 20) return r.front() == STX && r.size() >= 22 && r[21] == CR && SoControle(Depois(r, 21));
    const qsizetype s = r.indexOf(STX);
    const qsizetype e = r.indexOf(r.contains(ETX) ? ETX : CR);
    return s >= 0 && e > s && SoControle(QByteArrayView(r).first(s)) &&
           SemControle(QByteArrayView(r).sliced(s + 1, e - s - 1)) && SoControle(Depois(r, e));
}

// SOH, the weight, E or I, STX: the last such frame.
bool FormatoLider(const QByteArray& r) {
    int letra = UltimaPosicaoTexto("E\x02", r);
    if (!letra) letra = UltimaPosicaoTexto("I\x02", r);
    const qsizetype soh = letra > 1 ? r.lastIndexOf(SOH, letra - 2) : -1;
    return soh >= 0 && SemControle(QByteArrayView(r).sliced(soh + 1, letra - 2 - soh));
}

// "+" and the seven bytes of the weight, an ETX closing them or following them.  A
// Muller field keeps its decimal mark only when the ETX comes within the seven bytes;
// without it the field is digits.
bool FormatoCampoMais(const QByteArray& r, bool muller) {
    const qsizetype mais = r.indexOf('+');
    if (mais < 0 || !SoControle(QByteArrayView(r).first(mais))) return false;
    QByteArrayView campo =
        QByteArrayView(r).sliced(mais + 1).first(std::min<qsizetype>(7, r.size() - mais - 1));
    const QByteArrayView resto = Depois(r, mais + 7);
    if (campo.endsWith(ETX))
        return resto.isEmpty() && !campo.chopped(1).isEmpty() && SemControle(campo.chopped(1));
    if (campo.size() < 7 || !SemControle(campo) || !SoControle(resto)) return false;
    return !muller ||
           std::all_of(campo.begin(), campo.end(), [](char c) { return c == ' ' || (c >= '0' && c <= '9'); });
}

// The weight, a status letter E (or O), then only control bytes.
bool FormatoSaturno(const QByteArray& r) {
    int corte = PosicaoSemCaixa("E", r);
    if (!corte) corte = PosicaoSemCaixa("O", r);
    return corte > 1 && SemControle(QByteArrayView(r).first(corte - 1)) &&
           SoControle(CopiarDesde(r, corte + 1));
}

// "ST", "US" or "OL", the weight at bytes 7 to 15, a line break.
bool FormatoLibratek(const QByteArray& r) {
    if (!r.startsWith("ST") && !r.startsWith("US") && !r.startsWith("OL")) return false;
    qsizetype fim = 0;
    while (fim < r.size() && !Controle(r[fim]))
        ++fim;
    return fim >= 15 && fim < r.size() && SoControle(QByteArrayView(r).sliced(fim));
}

// ---- Readings of several lines --------------------------------------------------------

// The CR-ended lines of one reading, as many as the model's row reads, each carrying
// the model's `marca`; the weight as the row's agreement rule gives it.
std::optional<double> LerLinhas(TVornBALModelo modelo, const QByteArray& r, const char* marca) {
    const TLinhasLeitura& leitura = FichaModelo(modelo).Linhas;
    QList<QByteArray> linhas = r.split(CR);
    linhas.removeLast(); // what follows the last CR ends no line
    if (linhas.size() < leitura.Quantas) return std::nullopt;
    QList<double> valores;
    for (int i = 0; i < leitura.Quantas; ++i) {
        if (!linhas[i].contains(marca)) return std::nullopt;
        valores << Interpretar(modelo, linhas[i]);
    }
    return leitura.Peso({valores.constData(), size_t(valores.size())});
}

TClasseLeitura ClasseDe(double peso) {
    if (peso == VornCodigo::Erro) return TClasseLeitura::Nenhuma;
    if (peso == VornCodigo::Zero) return TClasseLeitura::Zero;
    if (peso == VornCodigo::Instavel || peso == VornCodigo::Negativo || peso == VornCodigo::Sobrepeso)
        return TClasseLeitura::Codigo;
    return TClasseLeitura::Peso;
}

// The weight `modelo` reads from `r` when `r` has the shape of its frames.
std::optional<double> Ler(TVornBALModelo modelo, const QByteArray& r, TJulgamento& j) {
    const auto se = [&](bool formato) {
        return formato ? std::optional<double>(Interpretar(modelo, r)) : std::nullopt;
    };
    switch (modelo) {
    case balNenhum:
    case balGenerica:
        if (!CampoNumerico(r, j.PosIni, j.PosFim)) return std::nullopt;
        return Interpretar(modelo, r, j.PosIni, j.PosFim);
    case balFilizola:
        return se(FormatoFilizola(r));
    case balToledo:
        return se(FormatoToledo(r));
    case balToledo2090:
        return se(FormatoToledo2090(r));
    case balToledo2180:
        return LerLinhas(modelo, r, "`");
    case balUrano:
        return se(FormatoUrano(r));
    case balLucasTec:
        return LerLinhas(modelo, r, "kg B ");
    case balMagna:
        return se(FormatoMagna(r));
    case balDigitron:
    case balAFTS:
        return se(FormatoBytes2a8(r));
    case balMagellan:
        return se(FormatoMagellan(r));
    case balUranoPOP:
        return se(FormatoUranoPOP(r));
    case balLider:
        return se(FormatoLider(r));
    case balRinnert:
        return se(FormatoCampoMais(r, false));
    case balMuller:
        return se(FormatoCampoMais(r, true));
    case balSaturno:
        return se(FormatoSaturno(r));
    case balLibratek:
        return se(FormatoLibratek(r));
    }
    return std::nullopt;
}

} // namespace

TJulgamento JulgarResposta(TVornBALModelo modelo, const QByteArray& resposta) {
    TJulgamento j;
    if (resposta.isEmpty()) return j;
    try {
        const std::optional<double> peso = Ler(modelo, resposta, j);
        if (!peso) return TJulgamento();
        j.Peso = *peso;
        j.Classe = ClasseDe(*peso);
    } catch (const std::exception&) {
        // A read that raises gives -9: nothing this model accepts.
        return TJulgamento();
    }
    if (j.Classe == TClasseLeitura::Nenhuma) return TJulgamento();
    return j;
}

QByteArray PedidoDeLeitura(TVornBALModelo modelo) {
    const TFichaModelo& ficha = FichaModelo(modelo);
    return ficha.SoEscuta ? QByteArray() : ficha.Pedido.toByteArray();
}
