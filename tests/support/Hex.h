#pragma once
// Frames written as hex in tests; blanks between bytes are only for the eye.
#include <QByteArray>

inline QByteArray H(const char* hex) {
    return QByteArray::fromHex(hex);
}
