/*
 * Routes sends and reads to the application's functions, where an unset one is no error;
 * LerPorHook alone repeats its call.
 */
#include "VornHook.h"

#include <chrono>

QByteArray LerPorHook(const TVornDeviceHookLeString& hook, int ATimeOut, int NumBytes) {
    QByteArray resultado;
    if (!hook) return resultado;
    using Relogio = std::chrono::steady_clock;
    const auto prazo = Relogio::now() + std::chrono::milliseconds(ATimeOut);
    const int pedido = NumBytes < 2 ? 1 : NumBytes;
    // Runs once even when ATimeOut is 0. Surplus is kept: NumBytes 4 with two calls of 3 bytes
    // returns 6.
    do {
        QByteArray buffer;
        hook(pedido, ATimeOut, buffer);
        resultado += buffer;
    } while (Relogio::now() <= prazo && !(NumBytes > 0 && resultado.size() >= NumBytes));
    return resultado;
}

uint8_t LerBytePorHook(const TVornDeviceHookLeString& hook, int ATimeOut) {
    if (!hook) return 0;
    QByteArray buffer;
    hook(1, ATimeOut, buffer);
    return buffer.isEmpty() ? 0 : uint8_t(buffer[0]);
}

void EnviarPorHook(const TVornDeviceHookEnviaString& hook, const QByteArray& AString) {
    if (hook) hook(AString);
}
