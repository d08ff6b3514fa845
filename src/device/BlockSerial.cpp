#include "BlockSerial.h"

#include "ConfigSerial.h"
#include "VornErroSistema.h"
#include "VornErros.h"

QString TBlockSerial::DescricaoErro(int codigo) const {
    switch (codigo) {
    case 0:
        return QString();
    case ErroNaoConectado:
        return QStringLiteral("Instance not yet connected");
    case ErroLinhaLonga:
        return QStringLiteral("Line too long");
    case ErroTempoEsgotado:
        return QStringLiteral("Timeout during operation");
    case ErroEnquadramento:
        return QStringLiteral("Receive framing error");
    case ErroSobrecarga:
        return QStringLiteral("Receive Overrun Error");
    case ErroParidade:
        return QStringLiteral("Receive Parity Error");
    default:
        return TextoErroSistema(codigo);
    }
}

void TBlockSerial::Lancar(int codigo, const QString& descricao) const {
    throw ESynaSerError(codigo, descricao);
}

void TBlockSerial::Connect(const QString& comport) {
    CloseSocket();
    fDevice = CaminhoDaPorta(comport);
    if (const int codigo = AbrirPorta()) {
        DefinirErro(codigo);
        VerificarErro();
        return;
    }
    SetRTS(true);
    SetDTR(true);
    EsvaziarFilas();
    DescartarLineBuffer();
    Avisar(HR_Connect, fDevice);
}

void TBlockSerial::Config(int baud, int bits, char parity, int stop, bool softflow, bool hardflow) {
    DefinirErro(0);
    if (!InstanceActive())
        DefinirErro(ErroNaoConectado);
    else
        DefinirErro(AplicarConfig(TConfigSerial{baud, bits, parity, stop, softflow, hardflow}));
    if (LastError() == 0) {
        if (!hardflow) SetRTS(true);
        SetDTR(true);
    }
    VerificarErro();
}

void TBlockSerial::SetRTS(bool valor) {
    if (InstanceActive()) DefinirLinha(TLinhaSaida::RTS, valor);
}
void TBlockSerial::SetDTR(bool valor) {
    if (InstanceActive()) DefinirLinha(TLinhaSaida::DTR, valor);
}
bool TBlockSerial::CTS() {
    return LerLinha(TLinhaEntrada::CTS);
}
bool TBlockSerial::DSR() {
    return LerLinha(TLinhaEntrada::DSR);
}

bool TBlockSerial::LerLinha(TLinhaEntrada linha) {
    DefinirErro(0);
    bool ligada = false;
    if (!InstanceActive())
        DefinirErro(ErroNaoConectado);
    else
        DefinirErro(EstadoLinha(linha, ligada));
    VerificarErro();
    return LastError() == 0 && ligada;
}

void TBlockSerial::Purge() {
    DefinirErro(0);
    DescartarLineBuffer();
    DefinirErro(InstanceActive() ? EsvaziarFilas() : ErroNaoConectado);
    VerificarErro();
}

int TBlockSerial::SendBuffer(const char* buffer, int length) {
    DefinirErro(0);
    if (!InstanceActive()) {
        DefinirErro(ErroNaoConectado);
        VerificarErro();
        return 0;
    }
    EsperarBanda(true);
    int enviados = 0;
    DefinirErro(Escrever(buffer, length, enviados));
    RegistrarTransferencia(true, enviados);
    Avisar(HR_WriteCount, QString::number(enviados));
    if (LastError() == 0) DefinirErro(ErroDeLinha());
    VerificarErro();
    return enviados;
}

void TBlockSerial::CloseSocket() {
    if (InstanceActive()) {
        EsvaziarFilas();
        SetRTS(false);
        SetDTR(false);
        FecharPorta();
        fHandle = -1;
        Avisar(HR_SerialClose, fDevice);
    }
    DescartarLineBuffer();
    DefinirErro(0);
}
