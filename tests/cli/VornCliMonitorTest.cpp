// vornbal monitor on a pseudo-terminal that streams: every complete frame one line,
// in order, whatever the writes that brought it.
#include "ApoioCli.h"
#include "BalancaPty.h"
#include "FluxoDosModelos.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <thread>

namespace {

// A monitor of `m` on a streaming pseudo-terminal, with `extra` options, once it is
// past the opening of the port (which drops what waited there): the scale sends its
// frame until one is read.
class TMonitorCli {
public:
    TMonitorCli(const TQuadroDoModelo& m, const QStringList& extra) {
        QStringList argumentos{"monitor",    "--model", NomeModelo(m.modelo), "--port", balanca.Caminho(),
                               "--interval", "10"};
        if (m.posIni) argumentos << "--pos-ini" << QString::number(m.posIni);
        if (m.posFim) argumentos << "--pos-fim" << QString::number(m.posFim);
        processo.start(QStringLiteral(VORNBAL_EXE), argumentos + extra);
        processo.waitForStarted();
        for (int vez = 0; vez < 100 && Linhas(1, 100).isEmpty(); ++vez)
            balanca.Enviar(m.quadro);
        // Frames still on the way are read before the test's own.
        previas = int(Linhas(1000, 300).size());
        lidas.clear();
    }
    ~TMonitorCli() {
        processo.terminate();
        processo.waitForFinished(5000);
    }
    // The lines printed so far, waiting up to `ms` for `n` in all.
    QList<QByteArray> Linhas(int n, int ms) {
        QElapsedTimer relogio;
        relogio.start();
        for (;;) {
            while (processo.canReadLine())
                lidas << processo.readLine().trimmed();
            if (lidas.size() >= n || relogio.elapsed() >= ms || processo.state() != QProcess::Running)
                return lidas;
            processo.waitForReadyRead(20);
        }
    }

    TBalancaPty balanca;
    QProcess processo;
    QList<QByteArray> lidas; // after the ones that showed the port open
    int previas = 0;         // those
};

TEST(MonitorCommand, EveryCompleteFrameOfEachModelIsOneRecordInOrder) {
    for (const TQuadroDoModelo& m : QuadrosDosModelos()) {
        SCOPED_TRACE(NomeModelo(m.modelo).toStdString());
        TMonitorCli monitor(m, {"--json"});
        ASSERT_EQ(monitor.processo.state(), QProcess::Running);
        QList<std::optional<double>> esperadas;
        for (const TChegadas& c : ChegadasDoModelo(m)) {
            for (const QByteArray& escrita : c.escritas) {
                const int antes = int(monitor.lidas.size());
                monitor.balanca.Enviar(escrita);
                // A model whose frames nothing ends reads each arrival as one: the next
                // write waits for its reading.
                if (!FichaModelo(m.modelo).Fins) monitor.Linhas(antes + 1, 3000);
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            esperadas += c.leituras;
        }
        const QList<QByteArray> linhas = monitor.Linhas(int(esperadas.size()), 5000);
        ASSERT_EQ(linhas.size(), esperadas.size());
        quint64 seq = 0;
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            const QJsonObject r = QJsonDocument::fromJson(linhas[i]).object();
            if (i == 0) seq = quint64(r.value("seq").toInteger());
            EXPECT_EQ(quint64(r.value("seq").toInteger()), seq + quint64(i)) << i;
            if (const std::optional<double> peso = esperadas[i]) {
                EXPECT_EQ(r.value("status").toString(), QStringLiteral("stable")) << linhas[i].toStdString();
                EXPECT_DOUBLE_EQ(r.value("weight").toDouble(), *peso) << i;
            } else {
                EXPECT_EQ(r.value("status").toString(), QStringLiteral("error")) << linhas[i].toStdString();
                EXPECT_EQ(r.value("detail").toString(), QStringLiteral("unrecognised reply")) << i;
            }
        }
        EXPECT_EQ(monitor.balanca.Recebido(), QByteArray()); // nothing is ever asked
    }
}

// --count counts frames: three in one write with a count of two print two and end.
TEST(MonitorCommand, CountCountsFramesAlsoWhenTheyArriveTogether) {
    const TQuadroDoModelo& m = QuadrosDosModelos()[balLibratek];
    TMonitorCli monitor(m, {"--count", "3"});
    const int antes = monitor.previas;
    ASSERT_LT(antes, 3);
    monitor.balanca.Enviar(Repetir(m.quadro, 3));
    ASSERT_TRUE(monitor.processo.waitForFinished(5000));
    EXPECT_EQ(monitor.processo.exitCode(), 0);
    const QList<QByteArray> linhas = monitor.Linhas(0, 0);
    EXPECT_EQ(linhas.size(), 3 - antes);
    for (const QByteArray& linha : linhas)
        EXPECT_TRUE(linha.startsWith("1.250\tLeitura OK !\t")) << linha.toStdString();
}

} // namespace
