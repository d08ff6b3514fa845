#pragma once
// The hook kind: the application's own functions send and read for the device.
#include "VornDeviceTipos.h"

#include <QByteArray>
#include <cstdint>

// Calls `hook` again and again, appending what each call fills in, until `ATimeOut` ms
// have passed, or, when `NumBytes` > 0, until at least `NumBytes` bytes came.  Each call
// asks for `NumBytes` bytes (1 when below 2) and is expected to do its own waiting: the
// loop does not pause.  An unset hook reads nothing.
QByteArray LerPorHook(const TVornDeviceHookLeString& hook, int ATimeOut, int NumBytes);

// One call for one byte: the first byte filled in, 0 when none (or no hook).
uint8_t LerBytePorHook(const TVornDeviceHookLeString& hook, int ATimeOut);

// The whole string in one call; nothing when the hook is unset.
void EnviarPorHook(const TVornDeviceHookEnviaString& hook, const QByteArray& AString);
