#include "TCPBlockSocket.h"

#include "VornErros.h"

QString TTCPBlockSocket::TextoDoCodigo(int codigo) {
    const char* texto = nullptr;
    switch (codigo) {
    case 0:
        texto = "";
        break;
    case TBlockReader::ErroLinhaLonga:
        texto = "Line too long";
        break;
    case 10004:
        texto = "Interrupted system call";
        break;
    case 10013:
        texto = "Permission denied";
        break;
    case 10022:
        texto = "Invalid argument";
        break;
    case 10024:
        texto = "Too many open files";
        break;
    case 10035:
        texto = "Operation would block";
        break;
    case 10047:
        texto = "Address family not supported by protocol family";
        break;
    case 10048:
        texto = "Address already in use";
        break;
    case 10049:
        texto = "Can't assign requested address";
        break;
    case 10050:
        texto = "Network is down";
        break;
    case 10051:
        texto = "Network is unreachable";
        break;
    case 10052:
        texto = "Network dropped connection on reset";
        break;
    case 10053:
        texto = "Software caused connection abort";
        break;
    case ErroConexaoReiniciada:
        texto = "Connection reset by peer";
        break;
    case 10055:
        texto = "No buffer space available";
        break;
    case ErroNaoConectado:
        texto = "Socket is not connected";
        break;
    case ErroTempoEsgotado:
        texto = "Connection timed out";
        break;
    case ErroRecusada:
        texto = "Connection refused";
        break;
    case 10064:
        texto = "Host is down";
        break;
    case 10065:
        texto = "No route to host";
        break;
    case ErroHostNaoEncontrado:
        texto = "Host not found";
        break;
    case 11002:
        texto = "Non-Authoritative Host not found";
        break;
    case 11003:
        texto = "Non-Recoverable error";
        break;
    default:
        break;
    }
    return texto ? QString::fromLatin1(texto) : QStringLiteral("Other Winsock error (%1)").arg(codigo);
}

void TTCPBlockSocket::Lancar(int codigo, const QString& descricao) const {
    throw ESynapseError(codigo, descricao);
}
