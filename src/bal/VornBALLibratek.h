#pragma once
// TVornBALLibratek: the scale streams "ST"/"US"/"OL" replies with the weight at a
// fixed place (PosIni, PosFim; 7 and 9 by default); nothing is ever requested.  A
// reading goes on until a positive weight arrives or the time is up.
#include "VornBALClass.h"

// One reply read: the weight or code, and the weight field as the result line
// shows it (trimmed, "." and "," turned into the separator).
struct TLeituraLibratek {
    double Peso = 0;
    QByteArray Campo;
};

// "ST": the field as a decimal number (-9 when it is none); "US": -1; "OL": -2 when
// byte 7 is "-", else -10; any other status: 0.
TLeituraLibratek InterpretarLibratek(const QByteArray& resposta, int posIni, int posFim, char separador);

class TVornBALLibratek : public TVornBALClass {
public:
    explicit TVornBALLibratek(QObject* AOwner);

    void LeSerial(int MillisecTimeOut) override;
    double LePeso(int MillisecTimeOut) override;

protected:
    double LerPeso(int MillisecTimeOut) override;

private:
    QByteArray fpCampo; // the weight field of the last read, for its result line
};
