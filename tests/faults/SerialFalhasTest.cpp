// Faults on the serial line, with the whole component over real pseudo-terminals: the
// scale hanging up in the middle of a read or while monitored, the port held by
// another process, and random bytes from a line at the wrong baud rate.
#include "ApoioFalhas.h"
#include "BalancaPty.h"
#include "Eventos.h"
#include "VornBAL.h"
#include "VornBALModelo.h"
#include "VornDevice.h"
#include "VornErros.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char ENQ = '\x05';

// The scale hangs up `ms` after the request arrived, from a thread of its own.
std::thread DesligarAposPedido(TBalancaPty& balanca, int ms) {
    return std::thread([&balanca, ms] {
        balanca.EsperarRecebido(1, 5000);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        balanca.Desligar();
    });
}

struct TCasoDesligamento {
    const char* nome;
    TVornBALModelo modelo;
    QByteArray antes; // what the scale sends before it hangs up
};

} // namespace

TEST(FalhaSerial, HangUpInTheMiddleOfAReadGivesMinus9AndAnotherPortOpens) {
    const TCasoDesligamento casos[] = {
        {"waiting for the first byte", balToledo, {}},
        {"in the third of five lines", balToledo2180, "P`000125\rP`000125\rP`00"},
        {"in the second of four lines", balLucasTec, "\x02x 1.250 kg L x 0 kg T x 1.250 kg B \r\x02x 1"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TBalancaPty balanca;
        balanca.Responder(ENQ, {caso.antes});
        TVornBAL bal;
        bal.SetModelo(caso.modelo);
        bal.SetPorta(balanca.Caminho());
        bal.Ativar();
        // Held open here, the hung-up terminal keeps its number: no other pseudo-terminal
        // can take the name while the test opens it again.
        const int guarda = ::dup(balanca.DescritorEscravo());
        ASSERT_GE(guarda, 0);
        std::thread desligar = DesligarAposPedido(balanca, 400);
        TCronometro relogio;
        // The hang-up ends the wait: the read does not sit out a time-out far longer.
        EXPECT_EQ(bal.LePeso(20000), -9);
        EXPECT_LT(relogio.Ms(), 10000);
        desligar.join();

        // The dead port closes quietly; opening its name again fails with the serial
        // error; another port serves the same component.
        EXPECT_NO_THROW(bal.Desativar());
        EXPECT_THROW(bal.Ativar(), ESynaSerError);
        EXPECT_FALSE(bal.Ativo());
        ::close(guarda);
        TBalancaPty outra;
        outra.Responder(ENQ, {caso.modelo == balToledo ? QByteArray("\x02"
                                                                    "001250\r")
                              : caso.modelo == balToledo2180
                                  ? QByteArray("P`000125\rP`000125\rP`000125\rP`000125\rP`000125\r")
                                  : QByteArray("\x02x 1.250 kg L x 0 kg T x 1.250 kg B \r").repeated(4)});
        bal.SetPorta(outra.Caminho());
        bal.Ativar();
        EXPECT_EQ(bal.LePeso(3000), caso.modelo == balToledo2180 ? 12.5 : 1.25);
    }
}

TEST(FalhaSerial, PortVanishingWhileMonitoredStopsReadingWithoutFreezing) {
    for (const bool destruir : {false, true}) {
        SCOPED_TRACE(destruir ? "fixture destroyed" : "master side closed");
        auto balanca = std::make_unique<TBalancaPty>();
        TVornBAL bal;
        bal.SetModelo(balToledo);
        bal.SetPorta(balanca->Caminho());
        bal.SetIntervalo(20);
        QList<double> pesos;
        bal.OnLePeso = [&](double peso, const QByteArray&) { pesos << peso; };
        bal.Ativar();
        bal.SetMonitorarBalanca(true);

        const QByteArray quadro("\x02"
                                "001250\r");
        for (int i = 0; i < 5; ++i) {
            balanca->Enviar(quadro);
            RodarEventos(60);
        }
        ASSERT_TRUE(RodarEventos(2000, [&] { return !pesos.isEmpty(); }));
        EXPECT_EQ(pesos.first(), 1.25);
        const qsizetype antes = pesos.size();

        if (destruir)
            balanca.reset();
        else
            balanca->Desligar();
        // Ticks go on without raising and without freezing: the failing port reads as
        // -9, tick after tick.
        ASSERT_TRUE(RodarEventos(5000, [&] { return pesos.size() >= antes + 3 && pesos.last() == -9; }));
        for (qsizetype i = antes; i < pesos.size(); ++i)
            EXPECT_TRUE(pesos[i] == -9 || pesos[i] == 1.25) << pesos[i];
        EXPECT_TRUE(bal.MonitorarBalanca());
        // The request cannot go out on a hung-up line: that failure reaches the caller.
        EXPECT_THROW(bal.LePeso(1000), ESynaSerError);
        TCronometro fecho;
        EXPECT_NO_THROW(bal.Desativar());
        EXPECT_LT(fecho.Ms(), 2000);
    }
}

TEST(FalhaSerial, PortHeldByAnotherProcessFailsWithTheSystemsCodeUntilReleased) {
    TBalancaPty balanca;
    balanca.Responder(ENQ, {"\x02"
                            "001250\r"});
    const QByteArray caminho = balanca.Caminho().toLocal8Bit();
    int pronto[2], soltar[2];
    ASSERT_EQ(::pipe(pronto), 0);
    ASSERT_EQ(::pipe(soltar), 0);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        // Another program holding the port the way this system holds its own.
        const int fd = ::open(caminho.constData(), O_RDWR | O_NOCTTY);
        const char ok =
            (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::ioctl(fd, TIOCEXCL) == 0) ? 1 : 0;
        (void)!::write(pronto[1], &ok, 1);
        char c;
        (void)!::read(soltar[0], &c, 1);
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(pronto[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);

    TVornBAL bal;
    bal.SetModelo(balToledo);
    bal.SetPorta(balanca.Caminho());
    try {
        bal.Ativar();
        ADD_FAILURE() << "a held port opened";
    } catch (const ESynaSerError& e) {
        EXPECT_EQ(e.ErrorCode, EBUSY);
        EXPECT_EQ(MensagemDe(e), QStringLiteral("Communication error %1: %2")
                                     .arg(EBUSY)
                                     .arg(QString::fromLocal8Bit(std::strerror(EBUSY))));
    }
    EXPECT_FALSE(bal.Ativo());
    EXPECT_FALSE(bal.Device()->Ativo());

    (void)!::write(soltar[1], "x", 1);
    int status = 0;
    ASSERT_EQ(::waitpid(filho, &status, 0), filho);
    for (int fd : {pronto[0], pronto[1], soltar[0], soltar[1]})
        ::close(fd);
    bal.Ativar();
    EXPECT_EQ(bal.LePeso(2000), 1.25);
}

TEST(FalhaSerial, NoiseAtTheWrongBaudEndsEveryModelsReadWithinItsTimeOuts) {
    for (int m = 0; m < QuantidadeModelos; ++m) {
        const auto modelo = TVornBALModelo(m);
        // The line models wait for CR: without one, the line guard ends the wait.
        const bool linhas = modelo == balToledo2180 || modelo == balLucasTec;
        SCOPED_TRACE(NomeModelo(modelo).toStdString());
        TRuidoPty ruido(linhas ? '\r' : -1);
        TVornBAL bal;
        bal.SetModelo(modelo);
        bal.SetPorta(ruido.Caminho());
        if (modelo == balGenerica) {
            bal.SetPosIni(1);
            bal.SetPosFim(5);
        }
        bal.Ativar();
        TCronometro relogio;
        const double peso = bal.LePeso(1000);
        // One read's time-out, the retry passes and the protocol's pauses, with room.
        EXPECT_LT(relogio.Ms(), 6000);
        EXPECT_TRUE(std::isfinite(peso)) << peso;
        if (linhas) {
            EXPECT_EQ(peso, -9);
        }
        bal.Desativar();
    }
}

TEST(FalhaSerial, MonitoringNoiseWithoutLineEndsKeepsTicksShort) {
    TRuidoPty ruido('\r');
    TVornBAL bal;
    bal.SetModelo(balToledo2180);
    bal.SetPorta(ruido.Caminho());
    bal.SetIntervalo(20);
    QList<double> pesos;
    bal.OnLePeso = [&](double peso, const QByteArray&) { pesos << peso; };
    bal.Ativar();
    bal.SetMonitorarBalanca(true);
    TCronometro relogio;
    RodarEventos(1500, [&] { return pesos.size() >= 2; });
    EXPECT_LT(relogio.Ms(), 4000);
    ASSERT_GE(pesos.size(), 1);
    for (double p : pesos)
        EXPECT_EQ(p, -9);
    bal.Desativar();
}
