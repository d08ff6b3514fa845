#include "VornPortaTCP.h"

#include "TCPBlockSocket.h"
#include "VornErros.h"

#include <QRegularExpression>
#include <QThread>

void TPortaTCP::Ativar() {
    // The colons of an IPv6 address in brackets would otherwise end the host.
    const QString porta = fP.Porta;
    const QString resto = porta.mid(4, 255);
    const qsizetype fecha = resto.startsWith(QLatin1Char('[')) ? resto.indexOf(QLatin1Char(']')) : -1;
    const bool colchetes =
        fecha > 0 && (fecha + 1 == resto.size() || resto.at(fecha + 1) == QLatin1Char(':'));
    const qsizetype doisPontos = colchetes ? fecha + 1 : resto.indexOf(QLatin1Char(':'));
    const qsizetype fimHost = doisPontos < 0 ? resto.size() : doisPontos;
    QString numero = resto.mid(fimHost + 1, 5);
    if (numero.isEmpty()) numero = QStringLiteral("9100");
    const QString host = colchetes ? resto.mid(1, fecha - 1) : resto.left(fimHost);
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
