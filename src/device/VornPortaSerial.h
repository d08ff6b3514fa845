#pragma once
// The serial kind: the device's serial layer (TVornDevice::Serial) with the device's
// line settings and handshake.
#include "VornPorta.h"

class TBlockSerial;

class TPortaSerial : public TVornPorta {
public:
    TPortaSerial(TBlockSerial& serial, TVornPortaParametros parametros)
        : fSerial(serial), fP(std::move(parametros)) {}

    // A failed activation closes the half-opened port and raises the original error.
    void Ativar() override;
    // Waits for the handshake line (EmLinha, up to six seconds) before closing; a line
    // that cannot be read ends the wait at once.
    void Desativar() override;
    // In pieces of SendBytesCount bytes with SendBytesInterval ms after each; ten writes
    // in a row that send nothing raise "Erro ao enviar dados para a porta: <Porta>".
    void Enviar(const QByteArray& dados) override;
    TBlockReader* Leitor() const override;
    bool EmLinha(int lTimeOut) override;

private:
    TBlockSerial& fSerial;
    TVornPortaParametros fP;
};
