#pragma once
// The error code of a call to a port layer: what the EPortaErro it raised (the
// serial layer's ESynaSerError, the socket layer's ESynapseError) carries, 0 when it
// raised none.
#include "VornErros.h"

template <typename F> int CodigoDoErro(F&& chamada) {
    try {
        chamada();
    } catch (const EPortaErro& e) {
        return e.ErrorCode;
    }
    return 0;
}
