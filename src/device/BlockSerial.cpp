#include "BlockSerial.h"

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
