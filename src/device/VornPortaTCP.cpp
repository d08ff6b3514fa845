#include "VornPortaTCP.h"

#include "TCPBlockSocket.h"
#include "VornErros.h"
#include "VornNomeTcp.h"

#include <QRegularExpression>
#include <QThread>

void TPortaTCP::Ativar() {
    const QString porta = fP.Porta;
    const TVornNomeTcp nome = LerNomeTcp(porta);
    if (nome.IPv6SemColchetes) throw EVornErro(RecusaIPv6SemColchetes(porta));
    const QString numero = nome.Porta();
    const QString& host = nome.Host;
    // The resolver reads any number as a port and keeps its low 16 bits (99999 would
    // connect to 34463); a service name goes to it as it is.
    static const QRegularExpression pareceNumero(QStringLiteral("^\\s*[-+0-9]"));
    static const QRegularExpression valido(QStringLiteral("^[0-9]{1,5}$"));
    if (pareceNumero.match(numero).hasMatch() &&
        (!valido.match(numero).hasMatch() || numero.toInt() < 1 || numero.toInt() > 65535))
        throw EVornErro(QStringLiteral("Porta TCP deve estar na faixa de 1 a 65535: %1").arg(porta));
    TTCPBlockSocket& socket = fSocket;
    socket.CloseSocket();
    socket.SetConnectionTimeout(fP.TimeOutMs());
    socket.Connect(host, numero);
    socket.Purge();
}

void TPortaTCP::Desativar() {
    fSocket.CloseSocket();
}

void TPortaTCP::Enviar(const QByteArray& dados) {
    const qsizetype pedaco = fP.SendBytesCount > 0 ? fP.SendBytesCount : dados.size();
    for (qsizetype posicao = 0; posicao < dados.size(); posicao += pedaco) {
        fSocket.SendString(dados.mid(posicao, pedaco));
        if (fP.SendBytesInterval > 0) QThread::msleep(fP.SendBytesInterval);
    }
}

TBlockReader* TPortaTCP::Leitor() const {
    return &fSocket;
}
