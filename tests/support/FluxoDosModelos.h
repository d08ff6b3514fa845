#pragma once
// A stable frame of each of the 18 models, written from each protocol's layout, and
// the ways a stream of them may arrive: one by one, several in one write, split across
// writes, with noise between.  Every complete frame must give its own reading, in order.
#include "Hex.h"
#include "VornBALModelo.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <vector>

struct TQuadroDoModelo {
    TVornBALModelo modelo;
    QByteArray quadro; // a frame whose weight is `peso`
    double peso;
    int posIni = 0, posFim = 0; // the field the generic models are told
};

inline QByteArray Repetir(const QByteArray& linha, int vezes) {
    QByteArray r;
    for (int i = 0; i < vezes; ++i)
        r += linha;
    return r;
}

inline const std::vector<TQuadroDoModelo>& QuadrosDosModelos() {
    static const std::vector<TQuadroDoModelo> quadros = {
        {balNenhum, H("02 2020312e323530 03"), 1.25, 2, 7},
        {balFilizola, H("02 303031323530 03"), 1.25},
        {balToledo, H("02 20312c323530 03"), 1.25},
        {balToledo2090, H("0d0a 02 20 78 20 30303031323530 2020202020 0d0a"), 1.25},
        {balToledo2180, Repetir("P`000125\r", 5), 12.5},
        {balUrano, QByteArray("PESO: 1,250kg\r\n"), 1.25},
        {balLucasTec, Repetir("\x02x 1.250 kg L x 0.250 kg T x 1.500 kg B \r", 4), 1.25},
        {balMagna, QByteArray("PESO 1.250kg\r\n"), 1.25},
        {balDigitron, H("02 30303031323530 03"), 12.5},
        {balMagellan, H("02 312e323530 03"), 1.25},
        {balUranoPOP, QByteArray("PESO L: 1,250kg\r\n"), 1.25},
        {balLider, H("01 2020312e323530 45 02"), 1.25},
        {balRinnert, H("02 2b 3030312e323530 03"), 1.25},
        {balMuller, H("02 2b 303031323530 03"), 1250}, // six digits, no point
        {balSaturno, H("b0b0b12eb2b5b0450d0a"), 1.25},
        {balAFTS, H("02 3035322e313030 03"), 1.25}, // lowest digit first: 001.250
        {balGenerica, H("02 2020312e323530 03"), 1.25, 2, 7},
        {balLibratek, QByteArray("ST,GS,+001.2500kg\r\n"), 1.25},
    };
    return quadros;
}

// One way frames arrive: the writes, and the readings they must give in order (a
// weight, or none for a record of status error).
struct TChegadas {
    const char* nome;
    QList<QByteArray> escritas;
    QList<std::optional<double>> leituras;
};

// The arrivals a model's stream is checked with.  A model whose frames nothing ends
// (the generic models, Toledo 2090) reads each arrival as one frame: only frames that
// come one by one are its frames, and noise alone is noise.  The models that read
// several lines take noise before a reading's first line as part of that line, which
// only settles the scale; the others get noise ended by their frame's end as a reading of
// its own, an error, between two good ones.
inline std::vector<TChegadas> ChegadasDoModelo(const TQuadroDoModelo& m) {
    const QByteArray& q = m.quadro;
    const double p = m.peso;
    const TFichaModelo& ficha = FichaModelo(m.modelo);
    const QByteArray ruido = "#?*";
    if (!ficha.Fins)
        return {{"one by one", {q, q, q}, {p, p, p}}, {"noise alone", {ruido, q}, {std::nullopt, p}}};
    const qsizetype meio = q.size() / 2;
    std::vector<TChegadas> chegadas = {
        {"one by one", {q, q, q}, {p, p, p}},
        {"two in one write", {q + q}, {p, p}},
        {"three in one write", {q + q + q}, {p, p, p}},
        {"split across writes", {q.left(meio), q.mid(meio) + q.left(meio), q.mid(meio)}, {p, p}},
    };
    if (ficha.Linhas.Quantas > 0)
        chegadas.push_back({"noise before a reading", {q + ruido + q}, {p, p}});
    else
        chegadas.push_back({"noise between", {q + ruido + ficha.Fins[0] + q}, {p, std::nullopt, p}});
    return chegadas;
}
