// The tool on a raw printer port, through a private CUPS: it opens the CUPS client
// library when a printer port is used, and only then (it is not linked).
#include "ApoioCli.h"
#include "CupsPrivado.h"
#include "ServidorTcp.h"

#include <QProcess>

namespace {
// `vornbal argumentos` with the dynamic loader reporting every library it starts;
// standard error holds its lines ("calling init: /lib/.../libcups.so.2") and the tool's.
TResultadoCli VornbalComCarregador(const QStringList& argumentos) {
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    p.setProcessEnvironment(ambiente);
    return Vornbal(p, argumentos);
}

bool CarregouCups(const TResultadoCli& r) {
    return r.err.contains(QRegularExpression(QStringLiteral("calling init: \\S*/libcups\\.so\\.2\\b")));
}
} // namespace

TEST(VornbalImpressora, APrinterPortSendsTheRequestAsARawJobAndOnlyItLoadsCups) {
    TCupsPrivado cups;
    EXIGIR_PARTE_REAL(cups.Pronto(), QStringLiteral("private cupsd unavailable: ") + cups.Motivo());
    TServidorTcp balcao;
    ASSERT_EQ(cups.CriarFila(QStringLiteral("Balcao"), balcao.Porta()), QString());

    // A Toledo asks with ENQ; a printer never answers, which a Toledo reads as its
    // time-out (code 0), a record of no reply: nothing found, exit 4.
    const TResultadoCli r = VornbalComCarregador(
        {"read", "--model", "balToledo", "--port", "RAW:balcao", "--timeout", "100", "--json"});
    EXPECT_EQ(r.saida, 4) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"detail\":\"no reply\""))) << r.out.toStdString();
    ASSERT_TRUE(balcao.EsperarFechamento(30000));
    EXPECT_EQ(balcao.Recebido(), QByteArray("\x05"));
    EXPECT_TRUE(CarregouCups(r)) << r.err.toStdString();

    // Commands that touch no printer never load it, nor does a file port.
    const QStringList semImpressora[] = {
        {"models"},
        {"ports"},
        {"interpret", "--model", "balToledo", "0220303031323530203030303030303030303030300d"},
    };
    for (const QStringList& argumentos : semImpressora) {
        const TResultadoCli s = VornbalComCarregador(argumentos);
        EXPECT_EQ(s.saida, 0) << argumentos.join(' ').toStdString() << ": " << s.err.toStdString();
        EXPECT_FALSE(CarregouCups(s)) << argumentos.join(' ').toStdString();
    }
}
