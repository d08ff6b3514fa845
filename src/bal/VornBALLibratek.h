#pragma once
// TVornBALLibratek: the scale streams "ST"/"US"/"OL" replies with the weight at a
// fixed place (PosIni, PosFim; 7 and 9 by default); nothing is ever requested.  A
// reading goes on until a positive weight arrives or the time is up.
#include "VornBALClass.h"

// The weight field (bytes PosIni to PosIni+PosFim-1) as the result line shows it:
// trimmed, "." and "," turned into the separator.
QByteArray CampoLibratek(QByteArrayView resposta, int posIni, int posFim, char separador);

// "ST": the field as a decimal number (-9 when it is none); "US": -1; "OL": -2 when
// byte 7 is "-", else -10; any other status: 0.  Never fails.
VornTexto::TPeso InterpretarLibratek(QByteArrayView resposta, int posIni, int posFim, char separador);

// A well-formed reply: "ST", "US" or "OL", the weight at bytes 7 to 15, a line break.
bool FormatoLibratek(QByteArrayView resposta);

class TVornBALLibratek : public TVornBALClass {
public:
    explicit TVornBALLibratek(QObject* AOwner);

    void LeSerial(int MillisecTimeOut) override;
    double LePeso(int MillisecTimeOut) override;

protected:
    double LerEInterpretar(int MillisecTimeOut) override;
    VornTexto::TPeso PesoDaResposta(const QByteArray& resposta) override;

private:
    QByteArray fpCampo; // the weight field of the last read, for its result line
};
