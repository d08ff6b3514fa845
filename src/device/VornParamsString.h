#pragma once
// Reading of the device parameter string ("BAUD=19200 PARITY=E STOP=2 HANDSHAKE=RTS/CTS
// HARDFLOW ...").  Pure: the device applies the result in its own order, so a value its
// setter refuses stops the keys after it.
#include "VornDeviceTipos.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

struct TParamsString {
    std::optional<int> Baud;
    std::optional<QChar> Parity; // one of N O E M S
    std::optional<int> Data;
    std::optional<TVornSerialStop> Stop;
    bool HardFlow = false;
    bool SoftFlow = false;
    std::optional<TVornHandShake> HandShake;
    std::optional<int> MaxBandwidth;
    std::optional<int> SendBytesCount;
    std::optional<int> SendBytesInterval;
};

// The value after the first occurrence of `chave` in `linha` (already upper-cased and
// trimmed): an optional "=", optional blanks, up to the next blank.  Empty when the key
// does not occur.
QByteArray ValorDoParametro(const QByteArray& linha, const QByteArray& chave);

// Every key of `texto`; a key that is absent, or whose value does not read, stays unset.
TParamsString LerParamsString(const QString& texto);

// The first key of `texto` with a value that does not read ("BAUD=ABC", upper-cased):
// the device leaves that setting at its default without a word.  Empty when every
// value given reads.
QByteArray ValorIlegivel(const QString& texto);

// A setting's range as the device's setter enforces it, and the value lines usually
// take (the refusal suggests it).
struct TFaixaLinha {
    int Minimo;
    int Maximo;
    const char* Usual;
};
inline constexpr TFaixaLinha FaixaBaud{50, 4000000, "9600"};
inline constexpr TFaixaLinha FaixaData{5, 8, "7 ou 8"};
inline constexpr TFaixaLinha FaixaSendBytesInterval{0, 10000, "0"};

// Raises EVornErro, as the device's setters word it, when `valor` is outside `faixa`.
void VerificarFaixa(const TFaixaLinha& faixa, int valor);

// What applying `p` to a device would refuse, without one: raises as the first setter
// that refuses a value, in the order the device applies them.
void VerificarFaixas(const TParamsString& p);

// Every key the device reads, upper-cased: those that take a value, then the flags.
const QStringList& ChavesDoParams();

// The words of `texto` that are no key the device reads (upper-cased, in order, each
// once): "SPEED=9600 PARTY=E" gives SPEED and PARTY.  The device ignores them; a
// caller can tell its user, since a misspelt key leaves the line at its default.
QStringList ChavesDesconhecidas(const QString& texto);
