// vornbal ports: one line per serial port of this machine, as the window lists them,
// and never a pseudo-terminal, not even a simulator's open at that moment.
#include "ApoioCli.h"
#include "PortasSeriaisLinux.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

TEST(VornbalPorts, OneLinePerPortWithItsPathATabAndItsDescription) {
    TSimuladorCli sim({"--model", "balToledo", "--weight", "1"});
    const TResultadoCli r = Vornbal({"ports"});
    EXPECT_EQ(r.saida, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    // The listing the window shows (its rules have their own tests over written
    // /sys trees), one port per line, its description in English.
    QString esperado;
    for (const TPortaEncontrada& p : ListarPortasSeriaisLinux())
        esperado += p.Caminho + QLatin1Char('\t') + p.DescricaoInglesa + QLatin1Char('\n');
    EXPECT_EQ(r.out.toStdString(), esperado.toStdString());

    // The ports themselves, read here from /sys: the entries backed by a device, less
    // the placeholders a UART driver registers without hardware (type 0).
    QStringList presentes;
    const QString raiz = QStringLiteral("/sys/class/tty/");
    for (const QString& nome : QDir(raiz).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        if (!QFileInfo::exists(raiz + nome + QStringLiteral("/device"))) continue;
        QFile tipo(raiz + nome + QStringLiteral("/type"));
        if (tipo.open(QIODevice::ReadOnly) && tipo.readAll().trimmed() == "0") continue;
        presentes << QStringLiteral("/dev/") + nome;
    }
    QStringList listados;
    for (const QString& linha : r.Linhas()) {
        const QStringList campos = linha.split(QLatin1Char('\t'));
        ASSERT_EQ(campos.size(), 2) << linha.toStdString();
        EXPECT_FALSE(campos[1].isEmpty()) << linha.toStdString();
        listados << campos[0];
    }
    EXPECT_FALSE(listados.contains(sim.Porta())) << sim.Porta().toStdString();
    std::sort(presentes.begin(), presentes.end());
    std::sort(listados.begin(), listados.end());
    EXPECT_EQ(listados, presentes);
}
