// The listener's read on a real pseudo-terminal and on real loopback connections: a
// silent line gives empty and leaves the port usable, bytes come as they were sent, and
// a far end that is gone raises its failure, never an empty answer that a listener
// would take for silence.
#include "BalancaPty.h"
#include "ServidorTcp.h"
#include "VornDevice.h"
#include "VornErros.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>

namespace {
using S = TServidorTcp;

const QByteArray Quadro("00750\r");

// Long enough for bytes on their way to arrive; a read returns the moment they do.
constexpr int ChegadaMs = 5000;
// A silent read: its deadline passes.
constexpr int SilencioMs = 50;

enum class TPorta { Serial, Tcp };
// What the far end does once the device has opened the port.
enum class TAcao { Nada, Envia, EnviaEFecha, Fecha, Reinicia };

// One read's outcome: the bytes (empty for silence), or the failure's code.
struct TEsperado {
    QByteArray bytes;
    std::optional<int> falha = std::nullopt;
};
const TEsperado Vazio{};
TEsperado Falha(int codigo) {
    return {{}, codigo};
}

// The far end of a port: a scale on a pseudo-terminal or a peer on a loopback
// connection.
class TOutraPonta {
public:
    TOutraPonta(TPorta porta, TAcao acao) : fAcao(acao) {
        if (porta == TPorta::Serial) {
            fBalanca = std::make_unique<TBalancaPty>();
            return;
        }
        // The peer acts on the device's first byte, after the activation's purge.
        QList<S::TPasso> roteiro;
        if (acao != TAcao::Nada) roteiro << S::Espera(1);
        if (acao == TAcao::Envia || acao == TAcao::EnviaEFecha) roteiro << S::Envia(Quadro);
        if (acao == TAcao::EnviaEFecha || acao == TAcao::Fecha) roteiro << S::Fecha();
        if (acao == TAcao::Reinicia) roteiro << S::Reinicia();
        fServidor = std::make_unique<S>(roteiro);
    }

    QString Porta() const {
        return fBalanca ? fBalanca->Caminho() : QStringLiteral("TCP:127.0.0.1:%1").arg(fServidor->Porta());
    }

    void Agir(TVornDevice& d) {
        if (fAcao == TAcao::Nada) return;
        if (fServidor) {
            d.EnviaByte(5);
            return;
        }
        if (fAcao == TAcao::Envia) fBalanca->Enviar(Quadro);
        if (fAcao == TAcao::Fecha) fBalanca->Desligar();
    }

private:
    TAcao fAcao;
    std::unique_ptr<TBalancaPty> fBalanca;
    std::unique_ptr<S> fServidor;
};

void Conferir(TVornDevice& d, const TEsperado& esperado) {
    if (!esperado.falha) {
        QByteArray lidos;
        ASSERT_NO_THROW(lidos = d.Receber(esperado.bytes.isEmpty() ? SilencioMs : ChegadaMs));
        EXPECT_EQ(lidos, esperado.bytes);
        // Silence leaves no error behind for a caller that looks.
        EXPECT_EQ((d.IsTCPPort() ? d.Socket->LastError() : d.Serial->LastError()), 0);
        return;
    }
    try {
        const QByteArray lidos = d.Receber(ChegadaMs);
        ADD_FAILURE() << "no failure; read [" << lidos.toHex(' ').constData() << "]";
    } catch (const EPortaErro& e) {
        EXPECT_EQ(e.ErrorCode, *esperado.falha) << e.what();
    }
}
} // namespace

TEST(VornDeviceReceber, SilenceIsEmptyBytesComeAndAFarEndThatIsGoneRaises) {
    struct Caso {
        const char* nome;
        TPorta porta;
        TAcao acao;
        QList<TEsperado> leituras; // successive reads
    };
    const Caso casos[] = {
        {"serial: silence", TPorta::Serial, TAcao::Nada, {Vazio, Vazio}},
        {"serial: a frame", TPorta::Serial, TAcao::Envia, {{Quadro}, Vazio}},
        {"serial: hang-up", TPorta::Serial, TAcao::Fecha, {Falha(EIO), Falha(EIO)}},
        {"tcp: silence", TPorta::Tcp, TAcao::Nada, {Vazio, Vazio}},
        {"tcp: a frame", TPorta::Tcp, TAcao::Envia, {{Quadro}, Vazio}},
        {"tcp: a frame, then close",
         TPorta::Tcp,
         TAcao::EnviaEFecha,
         {{Quadro}, Falha(TTCPBlockSocket::ErroConexaoReiniciada)}},
        {"tcp: close",
         TPorta::Tcp,
         TAcao::Fecha,
         {Falha(TTCPBlockSocket::ErroConexaoReiniciada), Falha(TTCPBlockSocket::ErroConexaoReiniciada)}},
        {"tcp: reset",
         TPorta::Tcp,
         TAcao::Reinicia,
         {Falha(TTCPBlockSocket::ErroConexaoReiniciada), Falha(TTCPBlockSocket::ErroConexaoReiniciada)}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TOutraPonta ponta(c.porta, c.acao);
        TVornDevice d;
        d.SetPorta(ponta.Porta());
        d.Ativar();
        // Silence before the far end acts changes nothing of what follows.
        Conferir(d, Vazio);
        ponta.Agir(d);
        for (const TEsperado& leitura : c.leituras)
            Conferir(d, leitura);
        d.Desativar();
    }
}

// What a terminated read received beyond its terminator is the next read's, at once
// and without waiting.
TEST(VornDeviceReceber, BytesHeldFromAnEarlierReadComeFirst) {
    for (const TPorta porta : {TPorta::Serial, TPorta::Tcp}) {
        SCOPED_TRACE(porta == TPorta::Serial ? "serial" : "tcp");
        TBalancaPty balanca;
        S servidor({S::Espera(1), S::Envia("00750\r00760\r")});
        TVornDevice d;
        d.SetPorta(porta == TPorta::Serial ? balanca.Caminho()
                                           : QStringLiteral("TCP:127.0.0.1:%1").arg(servidor.Porta()));
        d.Ativar();
        if (porta == TPorta::Serial)
            balanca.Enviar("00750\r00760\r");
        else
            d.EnviaByte(5);
        ASSERT_EQ(d.LeString(ChegadaMs, 0, "\r"), QByteArray("00750"));
        EXPECT_EQ(d.Receber(0), QByteArray("00760\r"));
        d.Desativar();
    }
}

// A port that is not open is a failure too, not a silent line.
TEST(VornDeviceReceber, APortNotOpenRaises) {
    TBalancaPty balanca;
    TVornDevice d;
    d.SetPorta(balanca.Caminho());
    EXPECT_THROW(d.Receber(SilencioMs), ESynaSerError);
}
