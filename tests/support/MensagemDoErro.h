#pragma once
// The message of the exception a call raises, as the window and the log show it;
// empty when it raises none.
#include "VornErros.h"

#include <QString>

#include <exception>

template <typename F> QString MensagemDoErro(F&& chamada) {
    try {
        chamada();
    } catch (const std::exception& e) {
        return MensagemDe(e);
    }
    return QString();
}
