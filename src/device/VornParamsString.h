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

// The words of `texto` that are no key the device reads (upper-cased, in order, each
// once): "SPEED=9600 PARTY=E" gives SPEED and PARTY.  The device ignores them; a
// caller can tell its user, since a misspelt key leaves the line at its default.
QStringList ChavesDesconhecidas(const QString& texto);
