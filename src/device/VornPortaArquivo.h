#pragma once
// The file and the parallel kinds (VornSaidaArquivo.h): nothing stays open between
// sends.
#include "VornPorta.h"

class TPortaArquivo : public TVornPorta {
public:
    TPortaArquivo(TVornPortaParametros parametros, bool paralela)
        : fP(std::move(parametros)), fParalela(paralela) {}
    void Ativar() override;
    // In pieces of SendBytesCount bytes with SendBytesInterval ms after each.
    void Enviar(const QByteArray& dados) override;

private:
    TVornPortaParametros fP;
    bool fParalela;
};
