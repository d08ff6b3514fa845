// The scale component with a real event loop: on-demand reads, the monitor timer,
// model changes and the state that every path restores.
#include "VornBAL.h"
#include "VornVigia.h"

#include "ComponentePty.h"
#include "PortaAusente.h"
#include "VornBALClass.h"
#include "VornErros.h"
#include "Wine.h"

#include <QStringList>
#include <QTimer>

#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {
using VornControle::ENQ;

// Counts the monitor's ticks and lets a test run one by hand.
class TBALObservado : public TVornBAL {
public:
    int Ticks = 0;
    // Runs a tick on the caller's own stack, so an exception from the handler reaches the test
    // directly and does not have to pass through Qt's event loop.
    void Tick() { TratarTimer(nullptr); }

protected:
    // Counts before the base class runs, so ticks that find nothing to read and ticks that end in
    // an exception are counted as well.
    void TratarTimer(QObject* Sender) override {
        ++Ticks;
        TVornBAL::TratarTimer(Sender);
    }
};

class Componente : public TComponentePty<TBALObservado> {
protected:
    void SetUp() override {
        bal.SetPosIni(1);
        bal.SetPosFim(5);
        // Collects each reading that fires the event. A test that installs its own handler
        // replaces this one, so it must add to the list itself if it wants to count.
        bal.OnLePeso = [this](double peso, QByteArray resposta) { eventos.emplace_back(peso, resposta); };
        // The timer is found as a child of the component. Tests need it because the monitoring
        // flag alone does not tell whether it runs: the flag may be on while the timer is stopped.
        timer = bal.findChild<QTimer*>();
        ASSERT_NE(timer, nullptr);
    }
    // Waits until the device reports input, so that a tick run by hand finds something to read. A
    // failed ASSERT_TRUE leaves only this helper: the calling test records the failure and goes
    // on.
    void EsperarBytesNoDevice() {
        ASSERT_TRUE(RodarEventos(2000, [&] { return bal.Device()->BytesParaLer() > 0; }));
    }

    QTimer* timer = nullptr;
    std::vector<std::pair<double, QByteArray>> eventos;
};
} // namespace

TEST(ComponentBuild, DefaultsDeviceAndTimer) {
    TVornBAL bal;
    TVornDevice* d = bal.Device();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->parent(), &bal);
    EXPECT_EQ(d->objectName(), QStringLiteral("VornDevice"));
    EXPECT_EQ(bal.findChild<TVornDevice*>(QStringLiteral("VornDevice")), d);
    EXPECT_EQ(bal.Porta(), QStringLiteral("COM1"));
    EXPECT_EQ(d->TimeOut(), 1);
    // Having no model chosen still means having a working model object, named Generica. The typeid
    // comparison looks at the exact dynamic type, so an object of a derived class would not pass.
    EXPECT_EQ(bal.Modelo(), balNenhum);
    EXPECT_EQ(bal.ModeloStr(), QStringLiteral("Generica"));
    EXPECT_EQ(typeid(*bal.BAL()), typeid(TVornBALClass));
    EXPECT_EQ(bal.Intervalo(), 200);
    EXPECT_FALSE(bal.MonitorarBalanca());
    EXPECT_FALSE(bal.Ativo());
    EXPECT_FALSE(bool(bal.OnLePeso));
    EXPECT_EQ(bal.AboutVorn(), VornAbout);
    EXPECT_TRUE(bal.ArqLOG().isEmpty());
    EXPECT_EQ(bal.PosIni(), 0);
    EXPECT_EQ(bal.PosFim(), 0);
    QTimer* timer = bal.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
}

// LePeso puts back the state it found: called on an inactive component, it opens the port, asks,
// fires the event once and closes again. The single header shows that there was one activation.
TEST_F(Componente, LePesoOnInactiveActivatesReadsFiresOnceAndDeactivates) {
    balanca.Responder(ENQ, {"12345\r"});
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 12.345);
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_DOUBLE_EQ(eventos[0].first, 12.345);
    EXPECT_EQ(eventos[0].second, QByteArray("12345\r"));
    EXPECT_FALSE(bal.Ativo());
    EXPECT_FALSE(bal.BAL()->Ativo());
    EXPECT_FALSE(bal.Device()->Ativo());
    EXPECT_EQ(Cabecalhos(), 1);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(Componente, NoTickDuringLePesoAndMonitoringBackAfterwards) {
    balanca.Responder(ENQ, {"12345\r"});
    bal.Ativar();
    bal.SetIntervalo(10);
    bal.SetMonitorarBalanca(true);
    ASSERT_TRUE(timer->isActive());
    // Both variables start with values that fail the checks below, so a handler that was not
    // called cannot pass for one that saw the timer stopped.
    bool timerLigadoNoEvento = true;
    int ticksNoEvento = -1;
    bal.OnLePeso = [&](double peso, QByteArray resposta) {
        eventos.emplace_back(peso, resposta);
        timerLigadoNoEvento = timer->isActive();
        // Bytes waiting and a running event loop: still no tick may read them.
        balanca.Enviar("99999\r");
        const int antes = bal.Ticks;
        // The handler runs inside LePeso, and here it starts a nested event loop. At an interval
        // of 10 ms, about ten ticks would fit into these 100 ms if the timer were still running.
        RodarEventos(100);
        ticksNoEvento = bal.Ticks - antes;
    };
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 12.345);
    EXPECT_FALSE(timerLigadoNoEvento);
    EXPECT_EQ(ticksNoEvento, 0);
    // Looked at before the event loop runs again. The bytes of the second reply are still waiting,
    // and the restarted timer could only read them on a later tick.
    EXPECT_EQ(eventos.size(), 1u);
    EXPECT_TRUE(bal.Ativo());
    EXPECT_TRUE(bal.MonitorarBalanca());
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 10);
    EXPECT_EQ(Cabecalhos(), 1); // already active: no fresh header
}

// Qt's messages of the scope's life, in order.
class TMensagensQt {
public:
    // The list is static and outlives each object, so it is emptied first. A message handler is a
    // plain function pointer and the lambda can capture nothing, which is why the messages go
    // through a static list. The previous handler is kept for the destructor.
    TMensagensQt() {
        Mensagens().clear();
        fAntes = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& texto) { Mensagens() << texto; });
    }
    // Message handling is global to the process, so the previous handler has to come back even
    // when a test leaves early.
    ~TMensagensQt() { qInstallMessageHandler(fAntes); }
    static QStringList& Mensagens() {
        static QStringList lista;
        return lista;
    }

private:
    QtMessageHandler fAntes;
};

TEST_F(Componente, NegativeIntervalWhileMonitoringStopsTheTimerWithoutAQtWarning) {
    bal.SetIntervalo(300);
    bal.SetMonitorarBalanca(true);
    bal.Ativar();
    ASSERT_TRUE(timer->isActive());
    // The object needs a name: an unnamed temporary would be destroyed at the end of this
    // statement and put the old handler back before the loop.
    const TMensagensQt qt;
    // Each 300 starts the timer again, so -5, INT_MIN and 0 all meet a running timer and have to
    // stop it. Qt warns when a timer is started with a negative interval, so the value must be
    // tested before it reaches the timer.
    for (const int valor : {-5, 300, INT_MIN, 300, 0}) {
        bal.SetIntervalo(valor);
        // The property gives back the number as it was set, even when that number keeps the timer
        // off.
        EXPECT_EQ(bal.Intervalo(), valor);
        EXPECT_EQ(timer->isActive(), valor > 0) << valor;
    }
    EXPECT_EQ(TMensagensQt::Mensagens(), QStringList());
}

// Three conditions must hold together: monitoring on, component active, interval above zero. The
// test takes them away one at a time and gives them back, and the timer has to follow each change
// at once, in whatever order they come.
TEST_F(Componente, TimerRunsOnlyWhenMonitoringActiveAndIntervalPositive) {
    bal.SetMonitorarBalanca(true);
    bal.SetIntervalo(300);
    EXPECT_FALSE(timer->isActive()); // inactive
    bal.Ativar();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 300);

    // For QTimer an interval of 0 means firing on each pass of the event loop. Here it has to mean
    // off, so the timer must be stopped and not merely given the new value.
    bal.SetIntervalo(0);
    EXPECT_EQ(bal.Intervalo(), 0);
    EXPECT_FALSE(timer->isActive());
    const int antes = bal.Ticks;
    RodarEventos(100);
    EXPECT_EQ(bal.Ticks, antes);

    bal.SetIntervalo(-5);
    EXPECT_EQ(bal.Intervalo(), -5);
    EXPECT_FALSE(timer->isActive());

    bal.SetIntervalo(300);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 300);
    bal.SetMonitorarBalanca(false);
    EXPECT_FALSE(timer->isActive());
    bal.SetMonitorarBalanca(true);
    EXPECT_TRUE(timer->isActive());
    bal.Desativar();
    EXPECT_FALSE(timer->isActive());
    bal.SetAtivo(true); // the property calls the verb
    EXPECT_TRUE(bal.Ativo());
    EXPECT_TRUE(timer->isActive());
    bal.SetAtivo(false);
    EXPECT_FALSE(bal.Ativo());
    EXPECT_FALSE(bal.Device()->Ativo());
}

TEST_F(Componente, TickWithNothingWaitingDoesNothing) {
    bal.Ativar();
    bal.SetIntervalo(20);
    bal.SetMonitorarBalanca(true);
    // Waiting for three ticks shows that the timer really fired. Without them the empty event list
    // and the unchanged log would prove nothing.
    RodarEventos(2000, [&] { return bal.Ticks >= 3; });
    EXPECT_GE(bal.Ticks, 3);
    EXPECT_TRUE(eventos.empty());
    EXPECT_EQ(LinhasDoLog(log).size(), 5); // the header only
    EXPECT_TRUE(balanca.Recebido().isEmpty());
}

TEST_F(Componente, TickWithBytesWaitingReadsWithoutRequestAndFiresOnce) {
    bal.Ativar();
    bal.SetIntervalo(20);
    bal.SetMonitorarBalanca(true);
    balanca.Enviar("00750\r");
    ASSERT_TRUE(RodarEventos(3000, [&] { return !eventos.empty(); }));
    const int ticks = bal.Ticks;
    // Three more ticks after the reading: the bytes are used up by then, so the same weight must
    // not be reported again.
    RodarEventos(2000, [&] { return bal.Ticks >= ticks + 3; });
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_DOUBLE_EQ(eventos[0].first, 0.75);
    EXPECT_EQ(eventos[0].second, QByteArray("00750\r"));
    EXPECT_TRUE(balanca.Recebido().isEmpty()); // the monitor never asks
    const QList<QByteArray> linhas = LinhasDoLog(log);
    // Five header lines, then one for the reply and one for the result. There is no TX line, since
    // the monitor reads only what the scale sent by itself.
    ASSERT_EQ(linhas.size(), 7);
    EXPECT_EQ(linhas[5], QByteArray(" - <HORA> RX <- 00750[CR]"));
    EXPECT_EQ(linhas[6], QByteArray("              UltimoPesoLido: 0.75 - Resposta: 00750[CR]"));
    EXPECT_TRUE(timer->isActive());
}

// The handler runs inside the tick and may change the state the tick depends on. A tick that
// switched the timer back on afterwards without looking at the flags again would undo what the
// handler did.
TEST_F(Componente, TickObeysAHandlerThatStopsMonitoringOrDeactivates) {
    bal.Ativar();
    bal.SetIntervalo(20);
    bal.SetMonitorarBalanca(true);
    bal.OnLePeso = [&](double peso, QByteArray resposta) {
        eventos.emplace_back(peso, resposta);
        bal.SetMonitorarBalanca(false);
    };
    balanca.Enviar("00750\r");
    ASSERT_TRUE(RodarEventos(3000, [&] { return !eventos.empty(); }));
    EXPECT_FALSE(timer->isActive());

    // The first handler only stopped the monitoring, so the component is still active and setting
    // the flag is enough to start the timer again.
    bal.SetMonitorarBalanca(true);
    bal.OnLePeso = [&](double peso, QByteArray resposta) {
        eventos.emplace_back(peso, resposta);
        // Closes the port while the tick that read from it is still under way.
        bal.Desativar();
    };
    balanca.Enviar("00250\r");
    ASSERT_TRUE(RodarEventos(3000, [&] { return eventos.size() == 2; }));
    EXPECT_FALSE(bal.Ativo());
    EXPECT_FALSE(timer->isActive());
}

TEST_F(Componente, HandlerErrorInATickReachesTheCallerAndMonitoringGoesOn) {
    bal.Ativar();
    bal.SetIntervalo(60000); // on, but never ticking by itself during the test
    bal.SetMonitorarBalanca(true);
    bal.OnLePeso = [](double, QByteArray) { throw std::runtime_error("handler"); };
    balanca.Enviar("00750\r");
    // Sending returns before the device has the bytes. Without this wait the tick might find
    // nothing, the handler would not run and nothing would be thrown.
    EsperarBytesNoDevice();
    EXPECT_THROW(bal.Tick(), std::runtime_error);
    EXPECT_TRUE(timer->isActive());
    // The weight is stored before the handler is called, so '00750' is kept as 0.75 although the
    // handler threw.
    EXPECT_DOUBLE_EQ(bal.UltimoPesoLido(), 0.75);
}

TEST_F(Componente, LePesoRestoresStateWhenAnExceptionLeaves) {
    bal.SetIntervalo(20);
    bal.SetMonitorarBalanca(true);
    // The handler raises: the read happened, the component goes back to inactive.
    balanca.Responder(ENQ, {"12345\r"});
    bal.OnLePeso = [](double, QByteArray) { throw std::runtime_error("handler"); };
    EXPECT_THROW(bal.LePeso(3000), std::runtime_error);
    EXPECT_FALSE(bal.Ativo());
    EXPECT_FALSE(bal.Device()->Ativo());
    EXPECT_TRUE(bal.MonitorarBalanca());
    EXPECT_FALSE(timer->isActive());

    // Activation fails: the device's error passes through, the monitoring flag stays.
    bal.SetPorta(PortaSerialAusente());
    EXPECT_ANY_THROW(bal.LePeso(3000));
    EXPECT_FALSE(bal.Ativo());
    EXPECT_TRUE(bal.MonitorarBalanca());

    // Active and monitoring before: both again after the failure.
    bal.SetPorta(balanca.Caminho());
    bal.Ativar();
    EXPECT_THROW(bal.LePeso(3000), std::runtime_error);
    EXPECT_TRUE(bal.Ativo());
    EXPECT_TRUE(timer->isActive());
}

// A model change replaces the model object. Log name and positions live in that object and must be
// handed to the new one. The port belongs to the device and stays, while building the new model
// puts the baud rate back from 19200 to 9600.
TEST_F(Componente, ModelChangeCarriesLogAndPositionsAndResetsTheLine) {
    bal.SetArqLOG(QStringLiteral("x.txt"));
    bal.SetPosIni(2);
    bal.SetPosFim(6);
    bal.Device()->SetBaud(19200);
    const TVornBALClass* antes = bal.BAL();
    bal.SetModelo(balToledo);
    EXPECT_EQ(bal.Modelo(), balToledo);
    EXPECT_NE(bal.BAL(), antes);
    EXPECT_EQ(bal.ArqLOG(), QStringLiteral("x.txt"));
    EXPECT_EQ(bal.PosIni(), 2);
    EXPECT_EQ(bal.PosFim(), 6);
    EXPECT_EQ(bal.Device()->Baud(), 9600);
    EXPECT_EQ(bal.Porta(), balanca.Caminho());

    // The same value again changes nothing, not even the line settings.
    bal.Device()->SetBaud(4800);
    const TVornBALClass* atual = bal.BAL();
    bal.SetModelo(balToledo);
    EXPECT_EQ(bal.BAL(), atual);
    EXPECT_EQ(bal.Device()->Baud(), 4800);
}

TEST_F(Componente, ModelChangeRefusedWhileActive) {
    bal.SetPorta(QString());
    bal.Ativar();
    const TVornBALClass* antes = bal.BAL();
    try {
        bal.SetModelo(balToledo);
        ADD_FAILURE() << "no exception";
    } catch (const EVornErro& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Não é possível mudar o Modelo com VornBAL Ativo"));
    }
    EXPECT_EQ(bal.Modelo(), balNenhum);
    EXPECT_EQ(bal.BAL(), antes);
    EXPECT_TRUE(bal.Ativo());
    // Whether the value changes is decided before whether the component is active, so setting the
    // current model again passes even now.
    EXPECT_NO_THROW(bal.SetModelo(balNenhum)); // its own value: nothing to refuse
    bal.Desativar();
    EXPECT_NO_THROW(bal.SetModelo(balToledo));
}

TEST(ComponentModels, ModeloStrOfEveryModel) {
    const char* nomes[QuantidadeModelos] = {"Generica", "Filizola", "Toledo",  "Toledo 2090", "Toledo 2180",
                                            "Urano",    "LucasTec", "Magna",   "Digitron",    "Magellan",
                                            "Urano",    "Lider",    "Rinnert", "Muller",      "Saturno",
                                            "AFTS",     "Generica", "Libratek"};
    TVornBAL bal;
    // The component starts with balNenhum, and setting the current value does nothing. Counting
    // down makes each step a real change, including the last one back to balNenhum.
    for (int i = QuantidadeModelos - 1; i >= 0; --i) {
        const auto modelo = TVornBALModelo(i);
        bal.SetModelo(modelo);
        // Only the two generic values get the base class; every other has its own.
        const bool generico = typeid(*bal.BAL()) == typeid(TVornBALClass);
        EXPECT_EQ(generico, modelo == balNenhum || modelo == balGenerica) << NomeModelo(modelo).toStdString();
        EXPECT_EQ(bal.ModeloStr(), QString::fromLatin1(nomes[i])) << NomeModelo(modelo).toStdString();
    }
    // A value outside the enumeration still gets a model object: the generic one.
    bal.SetModelo(TVornBALModelo(31));
    EXPECT_EQ(typeid(*bal.BAL()), typeid(TVornBALClass));
    EXPECT_EQ(bal.ModeloStr(), QStringLiteral("Generica"));
}

// Positions are carried over at a model change only where they were set. The zeros of a new
// component must not wipe out the 7 and 9 that this model brings along.
TEST(ComponentModels, ModelOwnPositionsSurviveCarriedOverZeros) {
    TVornBAL bal;
    bal.SetModelo(balLibratek);
    EXPECT_EQ(bal.PosIni(), 7);
    EXPECT_EQ(bal.PosFim(), 9);
    // Positions the user set win over the model's own.
    bal.SetModelo(balNenhum);
    // The user's 3 and 4 replace whatever came over from the model before, and the next change
    // must carry them on.
    bal.SetPosIni(3);
    bal.SetPosFim(4);
    bal.SetModelo(balLibratek);
    EXPECT_EQ(bal.PosIni(), 3);
    EXPECT_EQ(bal.PosFim(), 4);
}

// The model table is what the CLI, the benchmarks and the detection read a model
// from: each row must carry the name and positions written for its model, and each
// model object read as its row does, reply after reply (state carried).
TEST(ComponentModels, EveryRowInterpretsAndNamesAsItsModelObject) {
    struct TNomeModelo {
        TVornBALModelo modelo;
        const char* modeloStr;
        int posIni, posFim;
    };
    // Written out by hand and not taken from the table, so a wrong name or position in a row has
    // something to differ from.
    const TNomeModelo nomes[] = {
        {balNenhum, "Generica", 0, 0},        {balFilizola, "Filizola", 0, 0},
        {balToledo, "Toledo", 0, 0},          {balToledo2090, "Toledo 2090", 0, 0},
        {balToledo2180, "Toledo 2180", 0, 0}, {balUrano, "Urano", 0, 0},
        {balLucasTec, "LucasTec", 0, 0},      {balMagna, "Magna", 0, 0},
        {balDigitron, "Digitron", 0, 0},      {balMagellan, "Magellan", 0, 0},
        {balUranoPOP, "Urano", 0, 0},         {balLider, "Lider", 0, 0},
        {balRinnert, "Rinnert", 0, 0},        {balMuller, "Muller", 0, 0},
        {balSaturno, "Saturno", 0, 0},        {balAFTS, "AFTS", 0, 0},
        {balGenerica, "Generica", 0, 0},      {balLibratek, "Libratek", 7, 9},
    };
    // A model added to the enumeration without a line in this list stops the test here, before the
    // loop could silently leave it out.
    ASSERT_EQ(std::size(nomes), size_t(QuantidadeModelos));
    for (const auto& n : nomes) {
        SCOPED_TRACE(n.modeloStr);
        // A new component for each row: positions taken over from the model before would hide the
        // model's own.
        TVornBAL bal;
        bal.SetModelo(n.modelo);
        EXPECT_EQ(QString::fromLatin1(FichaModelo(n.modelo).ModeloStr), QString::fromLatin1(n.modeloStr));
        EXPECT_EQ(FichaModelo(n.modelo).PosIni, n.posIni);
        EXPECT_EQ(FichaModelo(n.modelo).PosFim, n.posFim);
        EXPECT_EQ(bal.PosIni(), n.posIni);
        EXPECT_EQ(bal.PosFim(), n.posFim);
    }

    // Different frame layouts, an almost blank one and an empty one. The spaces in the hex text
    // only group the bytes, since QByteArray::fromHex skips characters that are not hex digits.
    const QByteArray respostas[] = {
        QByteArray::fromHex(
            "02 20 303031323530 28 303030303030303030303030 0d"), // Toledo layout A, 2 decimals
        QByteArray::fromHex("02 303031323530 0d"),
        QByteArray::fromHex("02 303031323530 03"),
        QByteArray::fromHex("0d0a 02 20 78 20 30303031323530 2020202020 0d0a"),
        QByteArray::fromHex("50 60 303030313235"),
        QByteArray::fromHex("5045534f3a 20 312c323530 6b67 0d0a"),
        QByteArray::fromHex("5045534f204c3a 20 312c323530 6b67"),
        QByteArray::fromHex("5045534f 20 312e323530 6b67 0d0a"),
        QByteArray::fromHex("027820312e323530206b67204c20782030206b672054207820312e323530206b67204220"),
        QByteArray::fromHex("012020312e3235304502"),
        QByteArray::fromHex("b0b0b12eb2b5b0450d0a"),
        QByteArray::fromHex("783035322e3130307878"),
        QByteArray::fromHex("022b30312e32353003"),
        QByteArray::fromHex("5354787878782b3030312e32333435"),
        QByteArray::fromHex("02 2020 03"),
        QByteArray(),
    };
    // Turns a failed interpretation into an empty optional, so that two failures count as equal
    // and a failure against a weight does not. The weights themselves are compared exactly,
    // without the tolerance of EXPECT_DOUBLE_EQ.
    const auto resultado = [](const auto& interpretar) -> std::optional<double> {
        try {
            return interpretar();
        } catch (const EVornErro&) {
            return std::nullopt;
        }
    };
    // The classes that read through their row: any miswired row shows on these replies.
    for (int i = 0; i < QuantidadeModelos; ++i) {
        const auto modelo = TVornBALModelo(i);
        if (modelo == balToledo || modelo == balLibratek) continue; // their own reads: below
        SCOPED_TRACE(NomeModelo(modelo).toStdString());
        const TFichaModelo& ficha = FichaModelo(modelo);
        TVornBAL bal;
        bal.SetModelo(modelo);
        // The row keeps no state of its own, so the caller holds it. One state for all replies of
        // a model matches the object, which remembers earlier replies too; a new state for each
        // reply would let the two drift apart.
        TEstadoModelo estado;
        for (const QByteArray& r : respostas)
            EXPECT_EQ(
                resultado([&] { return ficha.Interpretar(r, bal.PosIni(), bal.PosFim(), '.', estado); }),
                resultado([&] { return bal.InterpretarRepostaPeso(r); }))
                << r.toHex(' ').constData();
    }

    // The two classes that override the read, against written weights: Toledo carries
    // the two decimals a long frame announced; Libratek's object keeps the generic
    // interpretation (no status), which its reads never use.
    struct TLeituraEscrita {
        TVornBALModelo modelo;
        QByteArray resposta;
        double pesoFicha, pesoObjeto;
    };
    // The order of the Toledo lines matters. The short frame with 001250 gives 1.25 at first; the
    // long frame announces two decimals and gives 12.5; then the same short frame gives 12.5,
    // because the two decimals are remembered. The Libratek frames differ only in their first two
    // bytes, which the row takes as a status and the object ignores.
    const TLeituraEscrita escritas[] = {
        {balToledo, QByteArray::fromHex("02 303031323530 0d"), 1.25, 1.25},
        {balToledo, QByteArray::fromHex("02 20 303031323530 28 414141414141414141414141 0d"), 12.5, 12.5},
        {balToledo, QByteArray::fromHex("02 303031323530 0d"), 12.5, 12.5},
        {balLibratek, QByteArray::fromHex("5354787878782b3030312e32333435"), 1.2345, 1.2345},
        {balLibratek, QByteArray::fromHex("5553787878782b3030312e32333435"), -1, 1.2345},
    };
    TVornBAL toledo, libratek;
    toledo.SetModelo(balToledo);
    libratek.SetModelo(balLibratek);
    // One component and one state for each model, kept across the whole list, so what one frame
    // announces reaches the next and the two models do not mix.
    TEstadoModelo estadoToledo, estadoLibratek;
    for (const auto& e : escritas) {
        SCOPED_TRACE(e.resposta.toHex(' ').constData());
        TVornBAL& bal = e.modelo == balToledo ? toledo : libratek;
        TEstadoModelo& estado = e.modelo == balToledo ? estadoToledo : estadoLibratek;
        EXPECT_DOUBLE_EQ(
            FichaModelo(e.modelo).Interpretar(e.resposta, bal.PosIni(), bal.PosFim(), '.', estado),
            e.pesoFicha);
        EXPECT_DOUBLE_EQ(bal.InterpretarRepostaPeso(e.resposta), e.pesoObjeto);
    }
    // The addresses are compared: an unknown value gets the generic row itself and not merely one
    // with equal contents.
    EXPECT_EQ(&FichaModelo(TVornBALModelo(31)), &FichaModelo(balGenerica));
}

// These are the enumeration's own names, which tell apart models that share a model string:
// balUrano and balUranoPOP both show Urano. A value outside the enumeration has no name and gives
// an empty string.
TEST(ComponentModels, ModelNamesOfTheEnumeration) {
    EXPECT_EQ(NomeModelo(balNenhum), QStringLiteral("balNenhum"));
    EXPECT_EQ(NomeModelo(balUranoPOP), QStringLiteral("balUranoPOP"));
    EXPECT_EQ(NomeModelo(balLibratek), QStringLiteral("balLibratek"));
    EXPECT_TRUE(NomeModelo(TVornBALModelo(31)).isEmpty());
}

// One reading of a model's name for the tool's --model and the service's file alike.
TEST(ComponentModels, AModelIsNamedByItsNameInAnyCaseOrByItsOrdinal) {
    // Blanks around the text are dropped, but blanks inside it are not. A number must be plain
    // digits: leading zeros are accepted, so 007 is 7, while a sign, a point or a hex prefix is
    // refused. 18 is one past the last model, and the long number must be refused without wrapping
    // round to a valid ordinal.
    const struct {
        QString texto;
        std::optional<TVornBALModelo> modelo;
    } casos[] = {
        {QStringLiteral("balToledo"), balToledo},
        {QStringLiteral("BALTOLEDO"), balToledo},
        {QStringLiteral("baltoledo2090"), balToledo2090},
        {QStringLiteral("balUranoPop"), balUranoPOP},
        {QStringLiteral("  balFilizola\t"), balFilizola},
        {QStringLiteral("0"), balNenhum},
        {QStringLiteral("17"), balLibratek},
        {QStringLiteral(" 2 "), balToledo},
        {QStringLiteral("05"), balUrano},
        {QStringLiteral("007"), balMagna},
        {QStringLiteral("18"), std::nullopt},
        {QStringLiteral("99999999999999999999"), std::nullopt},
        {QStringLiteral("-1"), std::nullopt},
        {QStringLiteral("+2"), std::nullopt},
        {QStringLiteral("2.0"), std::nullopt},
        {QStringLiteral("0x2"), std::nullopt},
        {QString::fromUtf8("\uff12"), std::nullopt}, // a full-width 2 is no ASCII digit
        {QString(), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("Toledo"), std::nullopt},
        {QStringLiteral("bal Toledo"), std::nullopt},
        {QStringLiteral("balToledo,balFilizola"), std::nullopt},
        // Only ASCII letters fold: the Kelvin sign is no K.
        {QString::fromUtf8("balLibrate\u212a"), std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ModeloDoNome(c.texto), c.modelo) << c.texto.toStdString();
}

TEST(ComponentModels, AnUnknownModelIsRefusedWithTheNameItMayMean) {
    // The message quotes the text as it was typed, blanks included, but the suggestion is looked
    // up without them and in any case. It appears only if putting bal in front gives an exact
    // name: Filizola becomes balFilizola, while Nenhuma would be balNenhuma, which is no model
    // although balNenhum is.
    const struct {
        QString texto;
        const char* mensagem;
    } casos[] = {
        {QStringLiteral("Filizola"), "unknown model 'Filizola' (did you mean balFilizola?)"},
        {QStringLiteral(" toledo2180 "), "unknown model ' toledo2180 ' (did you mean balToledo2180?)"},
        {QStringLiteral("18"), "unknown model '18' (see: vornbal models)"},
        {QStringLiteral("Nenhuma"), "unknown model 'Nenhuma' (see: vornbal models)"},
        {QString(), "unknown model '' (see: vornbal models)"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ModeloDesconhecido(c.texto), QString::fromUtf8(c.mensagem));
}

TEST_F(Componente, DestroyingAnActiveComponentClosesItsPort) {
    PULAR_SOB_WINE("a port held exclusively");
    auto* outro = new TVornBAL;
    outro->SetPorta(balanca.Caminho());
    outro->SetMonitorarBalanca(true);
    outro->Ativar();
    EXPECT_ANY_THROW(bal.Ativar()); // held by the other one
    delete outro;
    EXPECT_NO_THROW(bal.Ativar());
}

TEST_F(Componente, PassThroughOperations) {
    bal.Ativar();
    bal.SolicitarPeso();
    EXPECT_TRUE(balanca.EsperarRecebido(1, 2000));
    EXPECT_EQ(balanca.Recebido(), QByteArray(1, ENQ));
    // Works only on the bytes it is given and reads nothing from the port: '01000' divided by 1000
    // gives 1.
    EXPECT_DOUBLE_EQ(bal.InterpretarRepostaPeso("01000"), 1.0);
    EXPECT_EQ(bal.Porta(), balanca.Caminho());
}

// What a program that watches the port itself (the service) asks of the component:
// a watch only while open, bytes that came unasked dropped or taken at once,
// a quiet port's read empty, and a hang-up seen as a failed port.
TEST_F(Componente, ThePortAsAProgramThatWatchesItSeesIt) {
    EXPECT_EQ(bal.TipoPorta(), dtSerial);
    EXPECT_EQ(bal.VigiarPorta([] {}), nullptr);
    EXPECT_FALSE(bal.PortaFalhou());
    bal.Ativar();
    int avisos = 0;
    auto vigia = bal.VigiarPorta([&] { ++avisos; });
    ASSERT_NE(vigia, nullptr);

    balanca.Enviar("unasked");
    ASSERT_TRUE(RodarEventos(2000, [&] { return avisos > 0; }));
    bal.DescartarPendentes();
    EXPECT_EQ(bal.Device()->BytesParaLer(), 0);

    balanca.Enviar("\x02"
                   "012500\x03");
    ASSERT_TRUE(Aguardando(8));
    EXPECT_EQ(bal.LerChegados(), QByteArray("\x02"
                                            "012500\x03"));
    EXPECT_EQ(bal.LerChegados(), QByteArray()); // a quiet port: nothing, and no error

    EXPECT_FALSE(bal.PortaFalhou());
    balanca.Desligar();
    EXPECT_TRUE(RodarEventos(3000, [&] { return bal.PortaFalhou(); }));
    EXPECT_THROW(bal.LerChegados(), ESynaSerError); // a hung-up port is a failure, never silence
    vigia.reset();
    bal.Desativar();
    EXPECT_FALSE(bal.PortaFalhou());
    EXPECT_EQ(bal.VigiarPorta([] {}), nullptr);
}
