#pragma once
// Enumerations and hook types of the device.  Ordinals are what the window's
// lists pass in.
#include <QByteArray>
#include <functional>

enum TVornSerialParity { pNone, pOdd, pEven, pMark, pSpace };
enum TVornSerialStop { s1, s1eMeio, s2 };
enum TVornHandShake { hsNenhum, hsXON_XOFF, hsRTS_CTS, hsDTR_DSR };
enum TVornDeviceType { dtFile, dtSerial, dtParallel, dtTCP, dtRawPrinter, dtHook };

// Receives what is to be sent on a hook device.
using TVornDeviceHookEnviaString = std::function<void(const QByteArray& cmd)>;
// Fills `Retorno` with bytes read on a hook device.
using TVornDeviceHookLeString = std::function<void(int NumBytes, int ATimeOut, QByteArray& Retorno)>;
