#pragma once
// TVornBALToledo: Toledo scales.  The reply's shape tells one of four layouts (A, B,
// C, Eth); the layout last recognised is shown in every result line, and a layout A
// status bit switches the implied decimals to two for the life of the object.
#include "VornBALClass.h"

// The weight (or weight code) of a Toledo reply.  Updates `estado` (the layout's
// name, the divisor) as the layout readers do, also when it fails afterwards.  A
// layout Eth reply is cut to its frame from STX up to the ETX; the cut goes to
// `respostaEth` when given (last, so `resposta` may be a view of it).  Fails when a
// non-empty reply leaves an empty weight text.
VornTexto::TPeso InterpretarToledo(QByteArrayView resposta, char separador, TEstadoModelo& estado,
                                   QByteArray* respostaEth = nullptr);

// A well-formed reply, from its last STX: layout Eth (61 bytes, "02" first), A (22
// bytes up to a CR), B (up to an ETX) or C (up to a CR), with nothing but control
// bytes after the frame.
bool FormatoToledo(QByteArrayView resposta);

class TVornBALToledo : public TVornBALClass {
public:
    explicit TVornBALToledo(QObject* AOwner);

    void LeSerial(int MillisecTimeOut) override;

    QByteArray Protocolo() const { return fpEstado.Protocolo.toByteArray(); }
    int Decimais() const { return fpEstado.Decimais; }

protected:
    // A layout Eth reply replaces the stored one with its frame.
    VornTexto::TPeso PesoDaResposta(const QByteArray& resposta) override;
};
