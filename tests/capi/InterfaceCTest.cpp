// The whole of vornbalc.h on pseudo-terminal scales, called as a program in another
// language calls it: reads and their records, weight codes, monitoring with its
// callback, errors with their messages, two handles at once, and wrong use.
#include "vornbalc.h"

#include "BalancaPty.h"
#include "Hex.h"
#include "LeituraEmC.h"
#include "PortaAusente.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr char ENQ = 0x05;
const std::string PortaAusente = PortaSerialAusente().toStdString();
// Toledo's reply for 1.25 kg, and for 1.3 kg.
const QByteArray Toledo125 = H("02 303031323530 0d");
const QByteArray Toledo130 = H("02 303031333030 0d");

// A handle freed at the end of the scope.
struct THandle {
    VornBALBalanca* h = VornBAL_Criar();
    THandle() { EXPECT_NE(h, nullptr); }
    ~THandle() {
        if (h) VornBAL_Liberar(h);
    }
    operator VornBALBalanca*() const { return h; }
};

// A text the library fills, asked for as the header says: the size first.
std::string Texto(const std::function<int(char*, int)>& preencher) {
    const int tamanho = preencher(nullptr, 0);
    if (tamanho <= 0) return "<error " + std::to_string(tamanho) + ">";
    std::string texto(size_t(tamanho), '\0');
    EXPECT_EQ(preencher(texto.data(), tamanho), tamanho);
    texto.resize(size_t(tamanho) - 1);
    return texto;
}
std::string Mensagem(VornBALBalanca* h) {
    return Texto([h](char* b, int n) { return VornBAL_Mensagem(h, b, n); });
}

// The handle set up for `modelo` on `porta`, with the monitor's interval short.
void Preparar(VornBALBalanca* h, const char* modelo, const QString& porta) {
    ASSERT_EQ(VornBAL_SetModeloNome(h, modelo), VORNBAL_OK) << Mensagem(h);
    ASSERT_EQ(VornBAL_SetPorta(h, porta.toUtf8().constData()), VORNBAL_OK) << Mensagem(h);
    ASSERT_EQ(VornBAL_SetIntervalo(h, 20), VORNBAL_OK);
}

struct TLida {
    VornBALLeitura leitura;
    std::string resposta;
    QByteArray bytes;
    std::thread::id thread;
};

// What the callback saw, and what a test wants it to do.
struct TObservador {
    std::mutex mutex;
    std::condition_variable veio;
    std::vector<TLida> lidas;
    int dentro = 0, maisDentro = 0;
    std::function<void(VornBALBalanca*)> acao;

    static void VORNBAL_CALL AoLer(VornBALBalanca* h, const VornBALLeitura* leitura, const char* resposta,
                                   const unsigned char* bytes, int tamanho, void* contexto) {
        auto* eu = static_cast<TObservador*>(contexto);
        {
            const std::lock_guard trava(eu->mutex);
            eu->maisDentro = std::max(eu->maisDentro, ++eu->dentro);
        }
        if (eu->acao) eu->acao(h);
        const std::lock_guard trava(eu->mutex);
        --eu->dentro;
        eu->lidas.push_back({*leitura, resposta, QByteArray(reinterpret_cast<const char*>(bytes), tamanho),
                             std::this_thread::get_id()});
        eu->veio.notify_all();
    }
    // `h` calls this one back, monitoring and active.
    void Monitorar(VornBALBalanca* h) {
        ASSERT_EQ(VornBAL_SetOnLePeso(h, &TObservador::AoLer, this), VORNBAL_OK);
        ASSERT_EQ(VornBAL_SetMonitorarBalanca(h, 1), VORNBAL_OK);
        ASSERT_EQ(VornBAL_Ativar(h), VORNBAL_OK) << Mensagem(h);
    }
    bool Esperar(size_t n) {
        std::unique_lock trava(mutex);
        return veio.wait_for(trava, std::chrono::seconds(5), [&] { return lidas.size() >= n; });
    }
};

qint64 Agora() {
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

TEST(CInterface, ReadsTheWeightAndItsRecordOnDemand) {
    TBalancaPty balanca;
    balanca.Responder(ENQ, {Toledo125});
    QTemporaryDir dir;
    const QByteArray log = dir.filePath(QStringLiteral("balança.log")).toUtf8();
    THandle h;
    Preparar(h, "balToledo", balanca.Caminho());
    ASSERT_EQ(VornBAL_SetArqLOG(h, log.constData()), VORNBAL_OK);

    double peso = 0;
    ASSERT_EQ(VornBAL_LePeso(h, 2000, &peso), VORNBAL_OK) << Mensagem(h);
    EXPECT_DOUBLE_EQ(peso, 1.25);

    VornBALLeitura leitura{};
    char resposta[64];
    const qint64 antes = Agora();
    ASSERT_EQ(VornBAL_LerLeitura(h, 2000, &leitura, resposta, sizeof resposta),
              int(sizeof "[STX]001250[CR]"));
    EXPECT_EQ(leitura.estado, VORNBAL_ESTAVEL);
    EXPECT_EQ(leitura.detalhe, VORNBAL_DETALHE_NENHUM);
    EXPECT_DOUBLE_EQ(leitura.peso, 1.25);
    EXPECT_DOUBLE_EQ(leitura.codigo, 1.25);
    EXPECT_STREQ(leitura.unidade, "kg");
    EXPECT_STREQ(resposta, "[STX]001250[CR]");
    EXPECT_GE(leitura.momento, antes);
    EXPECT_LE(leitura.momento, Agora());
    EXPECT_EQ(leitura.seq, 2u);

    unsigned char bytes[16];
    ASSERT_EQ(VornBAL_UltimaResposta(h, bytes, sizeof bytes), Toledo125.size());
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(bytes), Toledo125.size()), Toledo125);
    VornBALLeitura ultima{};
    EXPECT_EQ(VornBAL_UltimaLeitura(h, &ultima, nullptr, 0), int(sizeof "[STX]001250[CR]"));
    EXPECT_EQ(ultima.seq, 2u);
    EXPECT_EQ(ultima.momento, leitura.momento);

    // An on-demand read of an inactive component leaves it inactive; the log took the
    // name as given, in UTF-8, and spells the reply as the record does.
    int ativo = -1;
    ASSERT_EQ(VornBAL_Ativo(h, &ativo), VORNBAL_OK);
    EXPECT_EQ(ativo, 0);
    EXPECT_EQ(balanca.Recebido(), QByteArray(2, ENQ));
    EXPECT_EQ(Texto([&](char* b, int n) { return VornBAL_ArqLOG(h, b, n); }), log.toStdString());
    QFile arquivo(QString::fromUtf8(log));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivo.readAll().contains("RX <- [STX]001250[CR]"));
}

TEST(CInterface, WeightCodesAndRepliesTheModelDoesNotReadAreRecordsToo) {
    struct {
        const char* caso;
        const char* modelo;
        QList<QByteArray> respostas;
        double codigo;
        int estado, detalhe;
        const char* resposta;
    } casos[] = {
        {"Filizola's unstable weight",
         "balFilizola",
         {H("02 4949494949 03")},
         -1,
         VORNBAL_INSTAVEL,
         VORNBAL_DETALHE_NENHUM,
         "[STX]IIIII[ETX]"},
        {"silence", "balToledo", {}, -9, VORNBAL_ERRO, VORNBAL_DETALHE_SEM_RESPOSTA, ""},
        {"noise that is no Toledo frame",
         "balToledo",
         {"xyz"},
         0,
         VORNBAL_ERRO,
         VORNBAL_DETALHE_NAO_RECONHECIDA,
         "xyz"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TBalancaPty balanca;
        balanca.Responder(ENQ, c.respostas);
        THandle h;
        Preparar(h, c.modelo, balanca.Caminho());
        VornBALLeitura leitura{};
        char resposta[64];
        ASSERT_GT(VornBAL_LerLeitura(h, 300, &leitura, resposta, sizeof resposta), 0) << Mensagem(h);
        EXPECT_DOUBLE_EQ(leitura.codigo, c.codigo);
        EXPECT_EQ(leitura.estado, c.estado);
        EXPECT_EQ(leitura.detalhe, c.detalhe);
        EXPECT_EQ(leitura.peso, 0);
        EXPECT_STREQ(resposta, c.resposta);
    }
}

TEST(CInterface, MonitoringCallsBackOnTheHandlesOwnThreadForEachReading) {
    TBalancaPty balanca;
    THandle h;
    Preparar(h, "balToledo", balanca.Caminho());
    TObservador observador;
    ASSERT_NO_FATAL_FAILURE(observador.Monitorar(h));
    balanca.Enviar(Toledo125);
    ASSERT_TRUE(observador.Esperar(1));
    balanca.Enviar(Toledo130);
    ASSERT_TRUE(observador.Esperar(2));
    ASSERT_EQ(VornBAL_SetMonitorarBalanca(h, 0), VORNBAL_OK);

    const std::lock_guard trava(observador.mutex);
    const auto& l = observador.lidas;
    EXPECT_DOUBLE_EQ(l[0].leitura.peso, 1.25);
    EXPECT_DOUBLE_EQ(l[1].leitura.peso, 1.3);
    EXPECT_EQ(l[0].leitura.seq, 1u);
    EXPECT_EQ(l[1].leitura.seq, 2u);
    EXPECT_EQ(l[1].resposta, "[STX]001300[CR]");
    EXPECT_EQ(l[1].bytes, Toledo130);
    EXPECT_NE(l[0].thread, std::this_thread::get_id());
    EXPECT_EQ(l[0].thread, l[1].thread);
    EXPECT_EQ(observador.maisDentro, 1);
    EXPECT_TRUE(balanca.Recebido().isEmpty()); // monitoring only listens
}

TEST(CInterface, ACallFromTheCallbackRunsAtOnceAndAHandlerThatStopsMonitoringIsObeyed) {
    TBalancaPty balanca;
    balanca.Responder(ENQ, {Toledo130});
    THandle h;
    Preparar(h, "balToledo", balanca.Caminho());
    TObservador observador;
    VornBALLeitura lidaDentro{};
    int liberarDentro = 0, monitorandoDentro = -1;
    observador.acao = [&](VornBALBalanca* handle) {
        // A read of its own: it runs now, on this thread, and calls nobody back.
        EXPECT_EQ(VornBAL_LerLeitura(handle, 2000, &lidaDentro, nullptr, 0), int(sizeof "[STX]001300[CR]"));
        liberarDentro = VornBAL_Liberar(handle);
        EXPECT_EQ(VornBAL_SetMonitorarBalanca(handle, 0), VORNBAL_OK);
        EXPECT_EQ(VornBAL_MonitorarBalanca(handle, &monitorandoDentro), VORNBAL_OK);
    };
    ASSERT_NO_FATAL_FAILURE(observador.Monitorar(h));
    balanca.Enviar(Toledo125);
    ASSERT_TRUE(observador.Esperar(1));

    // Once the callback has returned, the tick that called it is over.
    int monitorando = -1;
    ASSERT_EQ(VornBAL_MonitorarBalanca(h, &monitorando), VORNBAL_OK);
    EXPECT_EQ(monitorando, 0);
    EXPECT_EQ(monitorandoDentro, 0);
    EXPECT_DOUBLE_EQ(lidaDentro.peso, 1.3);
    EXPECT_EQ(lidaDentro.seq, 2u);
    EXPECT_EQ(liberarDentro, VORNBAL_ERRO_ARGUMENTO);
    EXPECT_EQ(Mensagem(h), "VornBAL_Liberar cannot be called from inside the handle's own callback");
    const std::lock_guard trava(observador.mutex);
    EXPECT_EQ(observador.lidas.size(), 1u);
    EXPECT_EQ(observador.maisDentro, 1);
    EXPECT_DOUBLE_EQ(observador.lidas[0].leitura.peso, 1.25);
}

TEST(CInterface, FailuresGiveTheirCodeAndMessage) {
    TBalancaPty balanca;
    THandle h;
    ASSERT_EQ(VornBAL_SetPorta(h, PortaAusente.c_str()), VORNBAL_OK);
    EXPECT_EQ(VornBAL_Ativar(h), VORNBAL_ERRO_PORTA);
    const std::string porta = Mensagem(h);
    EXPECT_EQ(porta.rfind(std::string(PortaAusente) + ": ", 0), 0u) << porta;
    EXPECT_NE(porta.find("does not exist"), std::string::npos) << porta;

    EXPECT_EQ(VornBAL_SetModeloNome(h, "Toledo"), VORNBAL_ERRO_ARGUMENTO);
    EXPECT_EQ(Mensagem(h), "unknown model 'Toledo' (did you mean balToledo?)");
    EXPECT_EQ(VornBAL_SetModeloNome(h, "Nenhuma"), VORNBAL_ERRO_ARGUMENTO);
    EXPECT_EQ(Mensagem(h), "unknown model 'Nenhuma' (see: VornBAL_Modelos)");
    EXPECT_EQ(VornBAL_SetModelo(h, 18), VORNBAL_ERRO_ARGUMENTO);
    EXPECT_EQ(Mensagem(h), "unknown model '18' (see: VornBAL_Modelos)");
    // A string refused leaves the line as the last one accepted set it.
    const auto linha = [&] { return Texto([&](char* b, int n) { return VornBAL_ParamsString(h, b, n); }); };
    ASSERT_EQ(VornBAL_SetParamsString(h, "BAUD=4800 DATA=7 PARITY=E STOP=1,5 HANDSHAKE=RTS/CTS"), VORNBAL_OK)
        << Mensagem(h);
    const std::string aceita = linha();
    EXPECT_NE(aceita.find("BAUD=4800 DATA=7 PARITY=E STOP=1,5 HANDSHAKE=RTS/CTS"), std::string::npos)
        << aceita;
    EXPECT_EQ(VornBAL_SetParamsString(h, "BAUD=19200 DATA=9"), VORNBAL_ERRO_COMPONENTE);
    EXPECT_EQ(Mensagem(h).rfind("Valor deve estar na faixa de 5 a 8.\n", 0), 0u) << Mensagem(h);
    EXPECT_EQ(linha(), aceita);

    Preparar(h, "2", balanca.Caminho());
    ASSERT_EQ(VornBAL_Ativar(h), VORNBAL_OK) << Mensagem(h);
    EXPECT_EQ(VornBAL_SetModelo(h, 1), VORNBAL_ERRO_COMPONENTE);
    EXPECT_EQ(Mensagem(h), "Não é possível mudar o Modelo com VornBAL Ativo");
    int modelo = -1;
    ASSERT_EQ(VornBAL_Modelo(h, &modelo), VORNBAL_OK);
    EXPECT_EQ(modelo, 2);
    // A success leaves the last failure's text.
    EXPECT_EQ(Mensagem(h), "Não é possível mudar o Modelo com VornBAL Ativo");
}

// A time-out below 1 ms would let the models that wait for a stable weight return -1
// at once, the scale never asked: refused before anything is done, for every model.
TEST(CInterface, ATimeOutBelowOneMillisecondIsRefusedBeforeTheScaleIsAsked) {
    const struct {
        const char* modelo;
        QByteArray resposta;
    } modelos[] = {{"balFilizola", H("02 303031323530 03")}, {"balToledo", Toledo125}};
    for (const auto& m : modelos)
        for (const int tempo : {0, -1}) {
            SCOPED_TRACE(std::string(m.modelo) + " " + std::to_string(tempo));
            TBalancaPty balanca;
            balanca.Responder(ENQ, {m.resposta});
            THandle h;
            Preparar(h, m.modelo, balanca.Caminho());
            double peso = 5;
            EXPECT_EQ(VornBAL_LePeso(h, tempo, &peso), VORNBAL_ERRO_ARGUMENTO);
            EXPECT_EQ(Mensagem(h), "timeoutMs must be at least 1");
            EXPECT_EQ(peso, 5);
            VornBALLeitura leitura{};
            EXPECT_EQ(VornBAL_LerLeitura(h, tempo, &leitura, nullptr, 0), VORNBAL_ERRO_ARGUMENTO);
            EXPECT_EQ(balanca.Pedidos(), 0);
            ASSERT_EQ(VornBAL_LePeso(h, 1000, &peso), VORNBAL_OK) << Mensagem(h);
            EXPECT_DOUBLE_EQ(peso, 1.25);
        }
}

TEST(CInterface, TwoHandlesReadTheirOwnScalesAtOnce) {
    TBalancaPty balancas[2];
    const QByteArray respostas[2] = {Toledo125, Toledo130};
    const double pesos[2] = {1.25, 1.3};
    THandle handles[2];
    for (int i = 0; i < 2; ++i) {
        balancas[i].Responder(ENQ, {respostas[i]});
        balancas[i].Atrasar(50);
        Preparar(handles[i], "balToledo", balancas[i].Caminho());
    }
    std::vector<double> lidos[2];
    std::thread leitores[2];
    for (int i = 0; i < 2; ++i)
        leitores[i] = std::thread([&, i] {
            for (int n = 0; n < 4; ++n) {
                double peso = 0;
                EXPECT_EQ(VornBAL_LePeso(handles[i], 2000, &peso), VORNBAL_OK);
                lidos[i].push_back(peso);
            }
        });
    for (auto& t : leitores)
        t.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(lidos[i], std::vector<double>(4, pesos[i]));
        EXPECT_EQ(balancas[i].Pedidos(), 4);
    }
}

TEST(CInterface, CallsFromSeveralThreadsOnOneHandleRunOneAtATime) {
    TBalancaPty balanca;
    balanca.Responder(ENQ, {Toledo125});
    THandle h;
    Preparar(h, "balToledo", balanca.Caminho());
    ASSERT_EQ(VornBAL_Ativar(h), VORNBAL_OK) << Mensagem(h);
    std::vector<std::thread> leitores;
    std::mutex mutex;
    std::vector<double> lidos;
    for (int i = 0; i < 3; ++i)
        leitores.emplace_back([&] {
            for (int n = 0; n < 3; ++n) {
                double peso = 0;
                EXPECT_EQ(VornBAL_LePeso(h, 2000, &peso), VORNBAL_OK);
                const std::lock_guard trava(mutex);
                lidos.push_back(peso);
            }
        });
    for (auto& t : leitores)
        t.join();
    // Each request got its own whole answer: none was read in the middle of another.
    EXPECT_EQ(lidos, std::vector<double>(9, 1.25));
    EXPECT_EQ(balanca.Pedidos(), 9);
}

TEST(CInterface, WrongHandlesAreRefusedWithTheThreadsMessage) {
    VornBALBalanca* liberado = VornBAL_Criar();
    ASSERT_EQ(VornBAL_Liberar(liberado), VORNBAL_OK);
    const struct {
        const char* caso;
        VornBALBalanca* h;
        const char* mensagem;
    } handles[] = {
        {"null", nullptr, "null handle"},
        {"freed", liberado, "not a handle of this library, or one already freed"},
        {"made up", reinterpret_cast<VornBALBalanca*>(std::uintptr_t(0x7fff1234)),
         "not a handle of this library, or one already freed"},
    };
    double peso = 0;
    int valor = 0;
    char texto[32];
    VornBALLeitura leitura{};
    const std::function<int(VornBALBalanca*)> chamadas[] = {
        [](VornBALBalanca* h) { return VornBAL_Liberar(h); },
        [](VornBALBalanca* h) { return VornBAL_Ativar(h); },
        [&](VornBALBalanca* h) { return VornBAL_LePeso(h, 100, &peso); },
        [&](VornBALBalanca* h) { return VornBAL_LerLeitura(h, 100, &leitura, texto, sizeof texto); },
        [&](VornBALBalanca* h) { return VornBAL_Porta(h, texto, sizeof texto); },
        [](VornBALBalanca* h) { return VornBAL_SetPorta(h, "COM2"); },
        [&](VornBALBalanca* h) { return VornBAL_Intervalo(h, &valor); },
        [](VornBALBalanca* h) { return VornBAL_SetOnLePeso(h, nullptr, nullptr); },
        [](VornBALBalanca* h) { return VornBAL_SetMonitorarBalanca(h, 1); },
    };
    for (const auto& caso : handles)
        for (const auto& chamada : chamadas) {
            SCOPED_TRACE(caso.caso);
            EXPECT_EQ(chamada(caso.h), VORNBAL_ERRO_HANDLE);
            EXPECT_EQ(Mensagem(caso.h), caso.mensagem);
            EXPECT_EQ(Mensagem(nullptr), caso.mensagem);
        }
}

TEST(CInterface, BuffersPointersAndTextsAreCheckedBeforeAnythingIsDone) {
    TBalancaPty balanca;
    balanca.Responder(ENQ, {Toledo125});
    THandle h;
    Preparar(h, "balToledo", balanca.Caminho());
    const std::string porta = balanca.Caminho().toStdString();

    // Too small: an empty text and the size needed; that size gets it.
    char curto[4] = "xyz";
    ASSERT_EQ(VornBAL_Porta(h, curto, sizeof curto), int(porta.size()) + 1);
    EXPECT_STREQ(curto, "");
    EXPECT_EQ(Texto([&](char* b, int n) { return VornBAL_Porta(h, b, n); }), porta);

    double peso = 0;
    ASSERT_EQ(VornBAL_LePeso(h, 2000, &peso), VORNBAL_OK);
    unsigned char bytes[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(VornBAL_UltimaResposta(h, bytes, sizeof bytes), Toledo125.size());
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(bytes), 4), H("AAAAAAAA"));

    // Refused, and nothing asked of the scale.
    VornBALLeitura leitura{};
    EXPECT_EQ(VornBAL_LerLeitura(h, 2000, &leitura, nullptr, 8), VORNBAL_ERRO_ARGUMENTO);
    EXPECT_EQ(Mensagem(h), "NULL buffer with a size above 0");
    EXPECT_EQ(VornBAL_LerLeitura(h, 2000, &leitura, curto, -1), VORNBAL_ERRO_ARGUMENTO);
    EXPECT_EQ(Mensagem(h), "negative buffer size");
    EXPECT_EQ(VornBAL_LePeso(h, 2000, nullptr), VORNBAL_ERRO_ARGUMENTO);
    EXPECT_EQ(Mensagem(h), "peso is NULL");
    EXPECT_EQ(VornBAL_SetPorta(h, nullptr), VORNBAL_ERRO_ARGUMENTO);
    EXPECT_EQ(Mensagem(h), "porta is NULL");
    // A name in the host's ANSI code page ("balança.log" in Windows-1252) is no UTF-8: refused, not
    // read as another name.
    EXPECT_EQ(VornBAL_SetArqLOG(h, "balan\xe7"
                                   "a.log"),
              VORNBAL_ERRO_ARGUMENTO);
    EXPECT_EQ(Mensagem(h), "arquivo is not UTF-8 text");
    EXPECT_EQ(Texto([&](char* b, int n) { return VornBAL_ArqLOG(h, b, n); }), "");
    EXPECT_EQ(VornBAL_SetPorta(h, "/dev/tty\xff"), VORNBAL_ERRO_ARGUMENTO);
    EXPECT_EQ(Mensagem(h), "porta is not UTF-8 text");
    EXPECT_EQ(balanca.Pedidos(), 1);
    EXPECT_EQ(Texto([&](char* b, int n) { return VornBAL_Porta(h, b, n); }), porta);
}

TEST(CInterface, TheLibrarysListsAndVersion) {
    EXPECT_EQ(Texto(VornBAL_Versao), VORNBAL_VERSAO_ESPERADA);
    const QList<QByteArray> modelos = QByteArray::fromStdString(Texto(VornBAL_Modelos)).split('\n');
    ASSERT_EQ(modelos.size(), 19); // 18 lines, each ending in LF
    EXPECT_EQ(modelos[0], "balNenhum");
    EXPECT_EQ(modelos[2], "balToledo");
    EXPECT_EQ(modelos[17], "balLibratek");
    EXPECT_EQ(modelos[18], "");
    // The ports present can change between two calls (other programs link and unlink
    // ports): a caller asks again with the size the last call said, until its text fits.
    std::string portas;
    for (int tamanho = VornBAL_PortasSeriais(nullptr, 0), vezes = 0; vezes < 10; ++vezes) {
        ASSERT_GT(tamanho, 0);
        std::string texto(size_t(tamanho), '\0');
        const int preciso = VornBAL_PortasSeriais(texto.data(), tamanho);
        if (preciso <= tamanho) {
            portas = texto.substr(0, size_t(preciso) - 1);
            break;
        }
        tamanho = preciso;
    }
    EXPECT_TRUE(portas.empty() || portas.back() == '\n');
    EXPECT_EQ(VornBAL_Modelos(nullptr, 1), VORNBAL_ERRO_ARGUMENTO);
    EXPECT_EQ(Mensagem(nullptr), "NULL buffer with a size above 0");
}

TEST(CInterface, ThePlainCProgramReadsAScale) {
    TBalancaPty balanca;
    balanca.Responder(ENQ, {Toledo125});
    double peso = 0;
    char mensagem[256] = "";
    ASSERT_EQ(LerToledoEmC(balanca.Caminho().toUtf8().constData(), &peso, mensagem, sizeof mensagem),
              VORNBAL_OK)
        << mensagem;
    EXPECT_DOUBLE_EQ(peso, 1.25);
    EXPECT_EQ(LerToledoEmC(PortaAusente.c_str(), &peso, mensagem, sizeof mensagem), VORNBAL_ERRO_PORTA);
    EXPECT_EQ(std::string(mensagem).rfind(std::string(PortaAusente) + ": ", 0), 0u) << mensagem;
}

TEST(CInterface, TheApplicationObjectTheLibraryMakesLeavesTheHostsLocale) {
    // Qt's application object sets the C library's locale from the environment.
    qputenv("LC_ALL", "C.UTF-8");
    ASSERT_STREQ(std::setlocale(LC_ALL, "C"), "C");
    THandle h;
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

TEST(CInterface, AQtHostIsCalledBackOnTheHandlesThreadWithoutRunningItsLoop) {
    // A program has one application object: once the library made its own (for the
    // tests before, when all run in one process), no host can bring one.
    if (QCoreApplication::instance()) GTEST_SKIP() << "run on its own, as ctest runs it";
    int argc = 1;
    char nome[] = "capi_tests";
    char* argv[] = {nome, nullptr};
    QCoreApplication app(argc, argv);
    TBalancaPty balanca;
    THandle h;
    Preparar(h, "balToledo", balanca.Caminho());
    TObservador observador;
    ASSERT_NO_FATAL_FAILURE(observador.Monitorar(h));
    balanca.Enviar(Toledo125);
    ASSERT_TRUE(observador.Esperar(1));
    const std::lock_guard trava(observador.mutex);
    EXPECT_NE(observador.lidas[0].thread, std::this_thread::get_id());
    EXPECT_DOUBLE_EQ(observador.lidas[0].leitura.peso, 1.25);
}
