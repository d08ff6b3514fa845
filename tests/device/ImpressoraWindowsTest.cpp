// The raw printer through Wine's spooler.  Its printers are the queues of the private
// CUPS server that the printers' peer (tests/device/impressoras) started before this
// program: "Balcao" and "Cozinha", the default, each sending its jobs to a loopback
// listener whose record this test reads back.  Each test prints on a queue of its own,
// so that they can run side by side.
#include "Arquivo.h"
#include "ParteReal.h"
#include "VornDevice.h"
#include "VornErros.h"
#include "VornImpressora.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
// A file of the peer's folder, by the drive Wine gives the Linux root.
QString DoPar(const QString& nome) {
    return QStringLiteral("Z:" VORNBAL_PASTA_IMPRESSORAS "/") + nome;
}

// What a queue's listener got so far, every job one after another.
struct TRegistro {
    QByteArray Recebido;
    int Conexoes = 0;
    QStringList Titulos;
};

TRegistro Registro(const QString& fila) {
    // The peer writes the bytes last: the titles and the count read after them are as
    // new as they are.
    TRegistro r;
    r.Recebido = LerArquivo(DoPar(fila + ".bin"));
    r.Conexoes = LerArquivo(DoPar(fila + ".conexoes")).trimmed().toInt();
    r.Titulos = QString::fromUtf8(LerArquivo(DoPar(fila + ".titulos"))).split('\n', Qt::SkipEmptyParts);
    return r;
}

// The record once the listener holds `bytes` bytes in all; the last one read when 30 s
// pass first (a loaded machine prints slowly).
TRegistro EsperarRegistro(const QString& fila, qsizetype bytes) {
    const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    TRegistro r = Registro(fila);
    while (r.Recebido.size() < bytes && std::chrono::steady_clock::now() < prazo) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        r = Registro(fila);
    }
    return r;
}

template <typename F> QString Mensagem(F&& acao) {
    try {
        acao();
    } catch (const EVornErro& e) {
        return e.Mensagem();
    }
    return QString();
}

QByteArray TodosOsBytes() {
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b += char(i);
    return b + "\r\n\x0c" + QByteArray(5000, 'Z');
}

class ImpressoraWindows : public ::testing::Test {
protected:
    void SetUp() override {
        const QByteArray motivo = LerArquivo(DoPar("motivo"));
        EXIGIR_PARTE_REAL(motivo == "<missing>",
                          QStringLiteral("no private CUPS server for Wine's spooler: ") +
                              QString::fromUtf8(motivo).trimmed());
        EXIGIR_PARTE_REAL(LerArquivo(DoPar("pid")) != "<missing>",
                          QStringLiteral("the printers' peer is not running (CTest starts it)"));
    }
};
} // namespace

TEST_F(ImpressoraWindows, TheSpoolerListsTheServersQueuesAndItsDefault) {
    const TImpressoras lista = ListarImpressoras();
    EXPECT_EQ(lista.Nomes, QStringList({"Balcao", "Cozinha"}));
    EXPECT_EQ(lista.Padrao, 1);

    TVornDevice cozinha;
    cozinha.SetPorta("RAW:cozinha");
    cozinha.Ativar();
    EXPECT_TRUE(cozinha.Ativo());
    cozinha.Desativar();

    TVornDevice nada;
    nada.SetPorta("RAW:Nada");
    EXPECT_EQ(Mensagem([&] { nada.Ativar(); }), QStringLiteral("Impressora não encontrada [Nada]"));
    EXPECT_FALSE(nada.Ativo());
    EXPECT_EQ(Mensagem([] { ImprimirRaw("Sumida", "x"); }),
              QStringLiteral("Impressora não encontrada [Sumida]"));
}

TEST_F(ImpressoraWindows, OneRawJobPerSendCarriesEveryByteUnchanged) {
    const TRegistro antes = Registro("Balcao");
    TVornDevice d;
    d.SetPorta("balcao");
    ASSERT_EQ(d.DeviceType(), dtRawPrinter);
    d.Ativar();
    // Pieces and pauses are not for printers: one job, one write.
    d.SetSendBytesCount(1000);
    d.SetSendBytesInterval(1000);
    const QByteArray dados = TodosOsBytes();
    d.EnviaString(dados);
    d.EnviaString(QByteArray()); // nothing to print: no job
    d.EnviaString("\x1b@FIM\n");
    const TRegistro depois = EsperarRegistro("Balcao", antes.Recebido.size() + dados.size() + 6);
    EXPECT_EQ(depois.Recebido.mid(antes.Recebido.size()), dados + "\x1b@FIM\n");
    EXPECT_EQ(depois.Conexoes, antes.Conexoes + 2);
    EXPECT_EQ(depois.Titulos.mid(antes.Titulos.size()), QStringList({"VornDevice", "VornDevice"}));
    EXPECT_EQ(d.LeString(5000, 0, {}), QByteArray());
    EXPECT_EQ(d.BytesParaLer(), 0);
    d.Desativar();
}

TEST_F(ImpressoraWindows, StarPrintsOnTheDefaultPrinter) {
    const TRegistro antes = Registro("Cozinha");
    QByteArray esperado;
    for (const char* porta : {"*", "RAW:*"}) {
        TVornDevice d;
        d.SetPorta(porta);
        d.Ativar();
        const QByteArray linha = QByteArray("PESO 1,250 kg ") + porta + "\r\n";
        d.EnviaString(linha);
        esperado += linha;
    }
    const TRegistro depois = EsperarRegistro("Cozinha", antes.Recebido.size() + esperado.size());
    EXPECT_EQ(depois.Recebido.mid(antes.Recebido.size()), esperado);
    EXPECT_EQ(depois.Conexoes, antes.Conexoes + 2);
}
