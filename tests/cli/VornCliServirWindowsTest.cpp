// `vornbal.exe serve` under Wine: the tool hands over to vornbal-serve.exe beside it,
// which serves the scale the Linux peer plays on a COM port over Winsock; a request
// to stop the tool (QProcess::terminate posts WM_CLOSE) reaches the service, which
// ends with code 0 and leaves nothing listening.
#include "ApoioCli.h"
#include "BalancaPty.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QThread>

namespace {

// One HTTP/1.0 request on a plain socket; the whole answer, or empty when none came.
QByteArray Pedir(quint16 porta, const QByteArray& caminho) {
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), porta);
    if (!s.waitForConnected(5000)) return {};
    s.write("GET " + caminho + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray resposta;
    while (s.waitForReadyRead(10000) || s.bytesAvailable())
        resposta += s.readAll();
    return resposta;
}

TEST(ServeOnWindows, TheToolsServiceAnswersTheWeightAndStopsWithTheTool) {
    TBalancaPty balanca;
    // Toledo, layout B: STX " 12.500" ETX, asked with ENQ.
    balanca.Responder('\x05', {QByteArray::fromHex("022031322e35303003")});
    TServicoCli servico({"--model", "balToledo", "--port", balanca.Caminho()});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();

    // Until the scale's worker has opened its port the service answers 503.
    QByteArray resposta;
    for (int i = 0; i < 50; ++i) {
        resposta = Pedir(servico.Porta(), "/v1/scales/scale1/weight");
        if (!resposta.contains(" 503 ")) break;
        QThread::msleep(200);
    }
    ASSERT_TRUE(resposta.startsWith("HTTP/1.0 200") || resposta.startsWith("HTTP/1.1 200"))
        << resposta.toStdString();
    const QJsonObject leitura =
        QJsonDocument::fromJson(resposta.mid(resposta.indexOf("\r\n\r\n") + 4)).object();
    EXPECT_EQ(leitura.value("status").toString(), QStringLiteral("stable"));
    EXPECT_EQ(leitura.value("weight").toDouble(), 12.5);

    EXPECT_EQ(servico.Parar(), 0) << servico.Erros().toStdString();
    QTcpSocket depois;
    depois.connectToHost(QStringLiteral("127.0.0.1"), servico.Porta());
    EXPECT_FALSE(depois.waitForConnected(2000)) << "still listening after the tool stopped";
}

// A scale in monitor mode is watched on the service's I/O thread (on Windows through the
// event of the port's overlapped read): a request waits for the next frame the scale
// sends by itself, and nothing is ever written to the scale.
TEST(ServeOnWindows, AMonitorModeScaleAnswersARequestWithItsNextFrameAndIsNeverWrittenTo) {
    TBalancaPty balanca;
    TServicoCli servico({"--model", "balToledo", "--port", balanca.Caminho(), "--mode", "monitor"});
    ASSERT_FALSE(servico.Base().isEmpty()) << servico.Erros().toStdString();

    // Toledo, layout B: STX " 12.500" ETX, sent every 100 ms while a request waits; until
    // the worker has opened its port the service answers 503, and the request is made again.
    const QByteArray quadro = QByteArray::fromHex("022031322e35303003");
    QByteArray resposta;
    for (int tentativa = 0; tentativa < 30 && !resposta.contains(" 200 "); ++tentativa) {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), servico.Porta());
        ASSERT_TRUE(s.waitForConnected(5000));
        s.write("GET /v1/scales/scale1/weight HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
        resposta.clear();
        for (int i = 0; i < 50 && s.state() == QAbstractSocket::ConnectedState; ++i) {
            balanca.Enviar(quadro);
            if (s.waitForReadyRead(100)) resposta += s.readAll();
        }
        resposta += s.readAll();
        if (!resposta.contains(" 200 ")) QThread::msleep(200);
    }
    ASSERT_TRUE(resposta.contains(" 200 ")) << resposta.toStdString();
    const QJsonObject leitura =
        QJsonDocument::fromJson(resposta.mid(resposta.indexOf("\r\n\r\n") + 4)).object();
    EXPECT_EQ(leitura.value("status").toString(), QStringLiteral("stable"));
    EXPECT_EQ(leitura.value("weight").toDouble(), 12.5);
    EXPECT_TRUE(balanca.Recebido().isEmpty()) << balanca.Recebido().toHex().constData();
    EXPECT_EQ(servico.Parar(), 0) << servico.Erros().toStdString();
}

TEST(ServeOnWindows, TheServicesExitCodeAndMessagesComeBackThroughTheTool) {
    const TResultadoCli r = Vornbal({"serve", "--nonsense"});
    EXPECT_EQ(r.saida, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("(see: vornbal serve --help")) && r.out.isEmpty())
        << r.err.toStdString();
}

} // namespace
