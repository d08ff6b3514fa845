#include "VornPortaSerial.h"

#include "BlockSerial.h"
#include "VornErros.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>

void TPortaSerial::Ativar() {
    TBlockSerial& serial = fSerial;
    try {
        serial.CloseSocket();
        serial.SetDeadlockTimeout(fP.TimeOutMs());
        serial.Connect(fP.Porta);
        fP.AplicarConfiguracao();
        serial.Purge();
    } catch (const ESynaSerError&) {
        // A half-opened port must not stay held; the caller sees the original error.
        serial.SetRaiseExcept(false);
        serial.CloseSocket();
        serial.SetRaiseExcept(true);
        throw;
    }
}

void TPortaSerial::Desativar() {
    TBlockSerial& serial = fSerial;
    if (serial.InstanceActive()) {
        // Let the peer finish while its handshake line is down, up to about six
        // seconds.  A line that cannot be read will not come up: close at once.
        try {
            for (int vez = 0; vez < 6 && !EmLinha(1); ++vez) {
            }
        } catch (const ESynaSerError&) {
        }
    }
    serial.SetRaiseExcept(false);
    serial.CloseSocket();
    serial.SetRaiseExcept(true);
}

void TPortaSerial::Enviar(const QByteArray& dados) {
    const qsizetype tamanho = dados.size();
    const qsizetype pedaco = fP.SendBytesCount > 0 ? fP.SendBytesCount : tamanho;
    qsizetype posicao = 0;
    int falhas = 0;
    while (posicao < tamanho && falhas < 10) {
        const QByteArray parte = dados.mid(posicao, pedaco);
        const int enviados = fSerial.SendBuffer(parte.constData(), int(parte.size()));
        falhas = enviados > 0 ? 0 : falhas + 1;
        if (fP.SendBytesInterval > 0) QThread::msleep(fP.SendBytesInterval);
        posicao += enviados;
    }
    if (falhas >= 10) throw EVornErro(QStringLiteral("Erro ao enviar dados para a porta: %1").arg(fP.Porta));
}

TBlockReader* TPortaSerial::Leitor() const {
    return &fSerial;
}

bool TPortaSerial::EmLinha(int lTimeOut) {
    lTimeOut = std::max(lTimeOut, 1);
    TBlockSerial& serial = fSerial;
    if (!serial.InstanceActive()) return false;
    using namespace std::chrono;
    const auto limite = steady_clock::now() + seconds(lTimeOut);
    const TVornHandShake handShake = fP.HandShake;
    bool emLinha = false;
    while (!emLinha && steady_clock::now() < limite) {
        emLinha = handShake == hsRTS_CTS ? serial.CTS() : handShake == hsDTR_DSR ? serial.DSR() : true;
        if (!emLinha) {
            if (fP.ProcessMessages) QCoreApplication::processEvents();
            QThread::msleep(10);
        }
    }
    return emLinha;
}
