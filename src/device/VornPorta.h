#pragma once
// TVornPorta: what one kind of port does for the device.  TVornDevice holds one object
// of each kind and hands every operation to the one its port name selects, so no
// operation asks which kind it has.  The kinds that read (serial, TCP) read through
// their layer (Leitor); the hook reads through the application's function; the others
// read nothing.
#include "VornDeviceTipos.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class TBlockReader;

// What the kinds read of their device, at each call: references to the device's own
// settings, which outlive the kinds it holds.
struct TVornPortaParametros {
    const QString& Porta;
    const int& SendBytesCount;
    const int& SendBytesInterval;
    const TVornHandShake& HandShake;
    const bool& ProcessMessages;
    const TVornDeviceHookEnviaString& HookEnviaString;
    const TVornDeviceHookLeString& HookLeString;
    std::function<int()> TimeOutMs;            // TimeOut in milliseconds
    std::function<void()> AplicarConfiguracao; // the line settings to the open serial port
};

class TVornPorta {
public:
    TVornPorta() = default;
    virtual ~TVornPorta() = default;
    TVornPorta(const TVornPorta&) = delete;
    TVornPorta& operator=(const TVornPorta&) = delete;

    virtual void Ativar() = 0;
    // Never reports a failure to close.
    virtual void Desativar() {}
    virtual void Enviar(const QByteArray& dados) = 0;
    // The layer that reads for this kind; null for the kinds that read nothing.
    virtual TBlockReader* Leitor() const { return nullptr; }
    // The reads of TVornDevice (LeString, LeByte, Receber), the time-out already in
    // milliseconds; through Leitor, nothing without one.
    virtual QByteArray Ler(int tempo, int NumBytes, const QByteArray& Terminador);
    virtual uint8_t LerByte(int tempo);
    virtual QByteArray Receber(int tempo);
    // The handshake line is up (TVornDevice::EmLinha); only a serial line has one.
    virtual bool EmLinha(int) { return true; }
};
