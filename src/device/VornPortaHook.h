#pragma once
// The hook kind: the application's functions (TVornDevice::HookEnviaString and
// HookLeString) send and read (VornHook.h).
#include "VornPorta.h"

class TPortaHook : public TVornPorta {
public:
    explicit TPortaHook(TVornPortaParametros parametros) : fP(std::move(parametros)) {}
    void Ativar() override {}
    void Enviar(const QByteArray& dados) override;
    QByteArray Ler(int tempo, int NumBytes, const QByteArray& Terminador) override;
    uint8_t LerByte(int tempo) override;
    QByteArray Receber(int tempo) override;

private:
    TVornPortaParametros fP;
};
