// The device without an open port: settings, their validation and messages, the
// settings text, copying and the port name.
#include "VornDevice.h"
#include "VornErros.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// The message of the EVornErro raised by `acao`, or a failure when none is raised.
QString MensagemDoErro(const std::function<void()>& acao) {
    // Only EVornErro is caught; an exception of another type leaves the helper and fails the
    // calling test. When `acao` returns normally, ADD_FAILURE records the failure without stopping
    // the test, and the null QString then differs from the expected message as well.
    try {
        acao();
    } catch (const EVornErro& e) {
        return e.Mensagem();
    }
    ADD_FAILURE() << "no EVornErro";
    return QString();
}

// These texts are compared whole, so a change to the range, the hint or the line break between
// them fails the tests that use them.
const QString kBaud = QStringLiteral("Valor deve estar na faixa de 50 a 4000000.\n"
                                     "Normalmente os equipamentos Seriais utilizam: 9600");
const QString kData = QStringLiteral("Valor deve estar na faixa de 5 a 8.\n"
                                     "Normalmente os equipamentos Seriais utilizam: 7 ou 8");

} // namespace

TEST(VornDevice, ValoresAposConstrucao) {
    TVornDevice d;
    EXPECT_EQ(d.Baud(), 9600);
    EXPECT_EQ(d.Data(), 8);
    EXPECT_EQ(d.Parity(), pNone);
    EXPECT_EQ(d.Stop(), s1);
    EXPECT_EQ(d.HandShake(), hsNenhum);
    EXPECT_FALSE(d.HardFlow());
    EXPECT_FALSE(d.SoftFlow());
    EXPECT_EQ(d.MaxBandwidth(), 0);
    EXPECT_EQ(d.SendBytesCount(), 0);
    EXPECT_EQ(d.SendBytesInterval(), 0);
    EXPECT_TRUE(d.ProcessMessages());
    EXPECT_EQ(d.TimeOut(), 3);
    EXPECT_TRUE(d.Porta().isEmpty());
    EXPECT_EQ(d.DeviceType(), dtFile);
    EXPECT_FALSE(d.Ativo());
    // The callbacks convert to false while no function is set.
    EXPECT_FALSE(d.OnStatus());
    EXPECT_FALSE(d.HookEnviaString);
    EXPECT_FALSE(d.HookLeString);
    EXPECT_TRUE(d.Serial->RaiseExcept());
    EXPECT_FALSE(d.Serial->InstanceActive());
    // With false the text carries the line and pacing settings even at their defaults, and no
    // handshake leaves an empty value after the equals sign. With true it keeps only what differs
    // from the defaults, so a new device gives an empty text.
    EXPECT_EQ(d.DeviceToString(false),
              QStringLiteral("BAUD=9600 DATA=8 PARITY=N STOP=1 HANDSHAKE= MAXBANDWIDTH=0 "
                             "SENDBYTESCOUNT=0 SENDBYTESINTERVAL=0"));
    EXPECT_EQ(d.DeviceToString(true), QString());
    EXPECT_EQ(d.ParamsString(), QString());
}

TEST(VornDevice, FaixasDeBaudEData) {
    // Both sides of each limit are tried: 49 and 4000001 are refused, 50 and 4000000 are taken.
    const struct {
        int baud;
        bool aceito;
    } bauds[] = {{49, false}, {50, true}, {4000000, true}, {4000001, false}, {-1, false}, {14400, true}};
    for (const auto& caso : bauds) {
        SCOPED_TRACE(caso.baud);
        // Each row gets a new device, so a refused rate can be checked against the constructor's
        // 9600 and no row inherits a value from the one before.
        TVornDevice d;
        if (caso.aceito) {
            d.SetBaud(caso.baud);
            EXPECT_EQ(d.Baud(), caso.baud);
        } else {
            EXPECT_EQ(MensagemDoErro([&] { d.SetBaud(caso.baud); }), kBaud);
            EXPECT_EQ(d.Baud(), 9600);
        }
    }
    const struct {
        int data;
        bool aceito;
    } datas[] = {{4, false}, {5, true}, {7, true}, {8, true}, {9, false}};
    for (const auto& caso : datas) {
        SCOPED_TRACE(caso.data);
        TVornDevice d;
        // 6 is neither the default 8 nor a value of the table, so after a refusal it shows that
        // the old value stayed and not that the default came back.
        d.SetData(6);
        if (caso.aceito) {
            d.SetData(caso.data);
            EXPECT_EQ(d.Data(), caso.data);
        } else {
            EXPECT_EQ(MensagemDoErro([&] { d.SetData(caso.data); }), kData);
            EXPECT_EQ(d.Data(), 6);
        }
    }
}

// A pause after every piece sent of up to ten seconds; a longer one (2147483647 ms
// would hold a send for 24 days) is refused like an out-of-range baud rate, directly
// or through the parameter string, and the old value stays.
TEST(VornDevice, SendBytesIntervalIsBoundedToTenSeconds) {
    const QString erro = QStringLiteral("Valor deve estar na faixa de 0 a 10000.\n"
                                        "Normalmente os equipamentos Seriais utilizam: 0");
    const struct {
        int valor;
        bool aceito;
    } casos[] = {{0, true},     {1, true},
                 {10000, true}, {10001, false},
                 {-1, false},   {std::numeric_limits<int>::max(), false},
                 {-50, false},  {std::numeric_limits<int>::min(), false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.valor);
        TVornDevice d;
        // 7 is valid and differs from the initial 0, so a refused value that fell back to the
        // default, or was clamped to 0 or 10000, would be noticed.
        d.SetSendBytesInterval(7);
        if (caso.aceito) {
            d.SetSendBytesInterval(caso.valor);
            EXPECT_EQ(d.SendBytesInterval(), caso.valor);
        } else {
            EXPECT_EQ(MensagemDoErro([&] { d.SetSendBytesInterval(caso.valor); }), erro);
            EXPECT_EQ(d.SendBytesInterval(), 7);
            // The same number given as text goes through SetParamsString and must end in the same
            // message. The 7 checked afterwards has then survived both attempts.
            EXPECT_EQ(MensagemDoErro(
                          [&] { d.SetParamsString(QStringLiteral("SENDBYTESINTERVAL=%1").arg(caso.valor)); }),
                      erro);
            EXPECT_EQ(d.SendBytesInterval(), 7);
        }
    }
}

TEST(VornDevice, ParidadeEStopBits) {
    const struct {
        TVornSerialParity paridade;
        char letra;
    } paridades[] = {{pOdd, 'O'},   {pEven, 'E'}, {pMark, 'M'},
                     {pSpace, 'S'}, {pNone, 'N'}, {TVornSerialParity(5), 'N'}};
    // One device serves all the rows, so a letter left over from the row before would be noticed.
    // The value 5, made by a cast, reads as N just like pNone.
    TVornDevice d;
    for (const auto& caso : paridades) {
        d.SetParity(caso.paridade);
        EXPECT_EQ(d.ParityLetter(), QLatin1Char(caso.letra));
    }
    d.SetParity(pEven);
    EXPECT_EQ(d.Parity(), pEven);

    // SetStop takes an int here: 0 is one stop bit, 1 is one and a half, 2 is two. A 2 comes
    // before both 0 and 3 so that their result, s1, is a real change and not the value already
    // there.
    const struct {
        int ordinal;
        TVornSerialStop stop;
        const char* texto;
    } stops[] = {{1, s1eMeio, "STOP=1,5"},
                 {2, s2, "STOP=2"},
                 {0, s1, "STOP=1"},
                 {2, s2, "STOP=2"},
                 {3, s1, "STOP=1"}}; // the fourth, empty choice of the window: one stop bit
    for (const auto& caso : stops) {
        SCOPED_TRACE(caso.ordinal);
        d.SetStop(caso.ordinal);
        EXPECT_EQ(d.Stop(), caso.stop);
        // STOP=1 is also found inside STOP=1,5, so for one stop bit it is the comparison of Stop()
        // above that tells the two apart.
        EXPECT_TRUE(d.DeviceToString(false).contains(QLatin1String(caso.texto)));
    }
}

TEST(VornDevice, HandShakeHardFlowSoftFlow) {
    struct Caso {
        const char* nome;
        TVornHandShake inicial;
        std::function<void(TVornDevice&)> acao;
        TVornHandShake handShake;
        bool hard, soft;
    };
    // Both flow flags follow the handshake: hard is true just for RTS/CTS, soft just for XON/XOFF,
    // and DTR/DSR leaves both false. Setting a flag to true replaces the handshake that was there.
    // Setting it to false clears the handshake only when it is the flag's own, so hard false on
    // DTR/DSR or XON/XOFF changes nothing.
    const Caso casos[] = {
        {"hs RTS/CTS", hsNenhum, [](TVornDevice& d) { d.SetHandShake(hsRTS_CTS); }, hsRTS_CTS, true, false},
        {"hs XON/XOFF", hsNenhum, [](TVornDevice& d) { d.SetHandShake(hsXON_XOFF); }, hsXON_XOFF, false,
         true},
        {"hs DTR/DSR", hsRTS_CTS, [](TVornDevice& d) { d.SetHandShake(hsDTR_DSR); }, hsDTR_DSR, false, false},
        {"hard true", hsXON_XOFF, [](TVornDevice& d) { d.SetHardFlow(true); }, hsRTS_CTS, true, false},
        {"hard false on RTS/CTS", hsRTS_CTS, [](TVornDevice& d) { d.SetHardFlow(false); }, hsNenhum, false,
         false},
        {"hard false on DTR/DSR", hsDTR_DSR, [](TVornDevice& d) { d.SetHardFlow(false); }, hsDTR_DSR, false,
         false},
        {"hard false on XON/XOFF", hsXON_XOFF, [](TVornDevice& d) { d.SetHardFlow(false); }, hsXON_XOFF,
         false, true},
        {"soft true on RTS/CTS", hsRTS_CTS, [](TVornDevice& d) { d.SetSoftFlow(true); }, hsXON_XOFF, false,
         true},
        {"soft false on XON/XOFF", hsXON_XOFF, [](TVornDevice& d) { d.SetSoftFlow(false); }, hsNenhum, false,
         false},
        {"soft false on RTS/CTS", hsRTS_CTS, [](TVornDevice& d) { d.SetSoftFlow(false); }, hsRTS_CTS, true,
         false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TVornDevice d;
        // The starting handshake goes in before the action because switching a flow off gives a
        // different result depending on where it starts.
        d.SetHandShake(caso.inicial);
        caso.acao(d);
        EXPECT_EQ(d.HandShake(), caso.handShake);
        EXPECT_EQ(d.HardFlow(), caso.hard);
        EXPECT_EQ(d.SoftFlow(), caso.soft);
    }
}

TEST(VornDevice, TextoDeConfiguracao) {
    struct Caso {
        std::function<void(TVornDevice&)> ajuste;
        const char* completo;
        const char* excecoes;
    };
    // `completo` is expected from DeviceToString(false) and `excecoes` from DeviceToString(true).
    // HARDFLOW and SOFTFLOW are bare words without a value, placed right after the handshake that
    // implies them.
    const Caso casos[] = {
        {[](TVornDevice& d) { d.SetHandShake(hsRTS_CTS); },
         "BAUD=9600 DATA=8 PARITY=N STOP=1 HANDSHAKE=RTS/CTS HARDFLOW MAXBANDWIDTH=0 SENDBYTESCOUNT=0 "
         "SENDBYTESINTERVAL=0",
         "HANDSHAKE=RTS/CTS HARDFLOW"},
        {[](TVornDevice& d) { d.SetHandShake(hsXON_XOFF); },
         "BAUD=9600 DATA=8 PARITY=N STOP=1 HANDSHAKE=XON/XOFF SOFTFLOW MAXBANDWIDTH=0 SENDBYTESCOUNT=0 "
         "SENDBYTESINTERVAL=0",
         "HANDSHAKE=XON/XOFF SOFTFLOW"},
        {[](TVornDevice& d) {
             // No setting in this row keeps its default, so both texts are the same. DTR/DSR adds
             // neither flow word, and one and a half stop bits are written with a comma.
             d.SetBaud(19200);
             d.SetData(7);
             d.SetParity(pEven);
             d.SetStop(s1eMeio);
             d.SetHandShake(hsDTR_DSR);
             d.SetMaxBandwidth(960);
             d.SetSendBytesCount(4);
             d.SetSendBytesInterval(50);
         },
         "BAUD=19200 DATA=7 PARITY=E STOP=1,5 HANDSHAKE=DTR/DSR MAXBANDWIDTH=960 SENDBYTESCOUNT=4 "
         "SENDBYTESINTERVAL=50",
         "BAUD=19200 DATA=7 PARITY=E STOP=1,5 HANDSHAKE=DTR/DSR MAXBANDWIDTH=960 SENDBYTESCOUNT=4 "
         "SENDBYTESINTERVAL=50"},
        {[](TVornDevice& d) {
             // A count of -1 is kept and printed as it is in the full text, yet the short text
             // leaves it out just as it does 0, so only the stop bits remain there.
             d.SetSendBytesCount(-1);
             d.SetStop(s2);
         },
         "BAUD=9600 DATA=8 PARITY=N STOP=2 HANDSHAKE= MAXBANDWIDTH=0 SENDBYTESCOUNT=-1 SENDBYTESINTERVAL=0",
         "STOP=2"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.completo);
        TVornDevice d;
        caso.ajuste(d);
        EXPECT_EQ(d.DeviceToString(false), QLatin1String(caso.completo));
        EXPECT_EQ(d.DeviceToString(true), QLatin1String(caso.excecoes));
    }
}

TEST(VornDevice, SetDefaultValuesRestauraSoALinha) {
    TVornDevice d;
    // Everything set here is moved off its default first, so whatever reads as default afterwards
    // was put back by SetDefaultValues.
    d.SetBaud(4800);
    d.SetData(7);
    d.SetParity(pOdd);
    d.SetStop(s2);
    d.SetHandShake(hsRTS_CTS);
    d.SetSendBytesCount(3);
    d.SetSendBytesInterval(7);
    d.SetMaxBandwidth(100);
    d.SetTimeOut(9);
    d.SetProcessMessages(false);
    d.SetPorta("COM2");
    d.PosImp = QPoint(3, 4);
    d.SetDefaultValues();
    // The short text checks both halves at once: baud, data, parity, stop and handshake are absent
    // because they are back at their defaults, while bandwidth and pacing keep 100, 3 and 7.
    EXPECT_EQ(d.DeviceToString(true),
              QStringLiteral("MAXBANDWIDTH=100 SENDBYTESCOUNT=3 SENDBYTESINTERVAL=7"));
    // PosImp goes back to the origin along with the line settings, whereas the timeout, the
    // message processing flag and the port name stay.
    EXPECT_EQ(d.PosImp, QPoint(0, 0));
    EXPECT_EQ(d.TimeOut(), 9);
    EXPECT_FALSE(d.ProcessMessages());
    EXPECT_EQ(d.Porta(), QStringLiteral("COM2"));
}

TEST(VornDevice, AssignCopiaLinhaRitmoBandaEGanchos) {
    TVornDevice origem;
    origem.SetBaud(2400);
    origem.SetData(7);
    origem.SetParity(pMark);
    origem.SetStop(s2);
    origem.SetMaxBandwidth(500);
    origem.SetSendBytesCount(2);
    origem.SetSendBytesInterval(10);
    origem.SetHandShake(hsXON_XOFF);
    origem.SetProcessMessages(false);
    // The callbacks capture these counters by reference, so the copies held by the destination
    // count into the same variables.
    int status = 0, envios = 0, leituras = 0;
    origem.SetOnStatus([&](TBlockSerial*, THookSerialReason, const QString&) { ++status; });
    origem.HookEnviaString = [&](const QByteArray&) { ++envios; };
    origem.HookLeString = [&](int, int, QByteArray&) { ++leituras; };
    origem.SetPorta("COM4");
    origem.SetTimeOut(8);

    TVornDevice destino;
    // The destination has its own port name before the copy, so taking over COM4 from the source
    // would show in the name and in the kind.
    destino.SetPorta("USB");
    destino.Assign(&origem);
    EXPECT_EQ(destino.DeviceToString(false), origem.DeviceToString(false));
    EXPECT_FALSE(destino.ProcessMessages());
    EXPECT_EQ(destino.Porta(), QStringLiteral("USB"));
    EXPECT_EQ(destino.DeviceType(), dtHook);
    // 3 is the constructor's timeout; the source's 8 is not copied.
    EXPECT_EQ(destino.TimeOut(), 3);
    QByteArray buffer;
    // The lambda ignores its arguments, so a null serial pointer will do. One call through each
    // copied callback adds one, which makes the total of 3.
    destino.OnStatus()(nullptr, HR_Wait, QString());
    destino.HookEnviaString("x");
    destino.HookLeString(1, 1, buffer);
    EXPECT_EQ(status + envios + leituras, 3);

    // A source of another class is refused with its class name in the message, and a null one is
    // called nil.
    QObject outro;
    EXPECT_EQ(MensagemDoErro([&] { destino.Assign(&outro); }),
              QStringLiteral("Cannot assign a QObject to a TVornDevice"));
    EXPECT_EQ(MensagemDoErro([&] { destino.Assign(nullptr); }),
              QStringLiteral("Cannot assign a nil to a TVornDevice"));
}

TEST(VornDevice, PortaMaiusculasTipoEAtivo) {
    const struct {
        const char* nome;
        const char* guardado;
        TVornDeviceType tipo;
    } casos[] = {
        {"com3", "COM3", dtSerial},
        {"Lpt1", "LPT1", dtParallel},
        {"/dev/ttyUSB0", "/dev/ttyUSB0", dtSerial},
        {"usb", "usb", dtHook},
        {"saida.txt", "saida.txt", dtFile},
        {"tcp:host:1", "tcp:host:1", dtTCP},
        {"comx.txt", "COMX.TXT", dtFile},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TVornDevice d;
        // The kind is known as soon as the name is set, before any activation.
        d.SetPorta(QString::fromLatin1(caso.nome));
        EXPECT_EQ(d.Porta(), QLatin1String(caso.guardado));
        EXPECT_EQ(d.DeviceType(), caso.tipo);
    }

    TVornDevice d;
    // Without a port name activation raises and leaves the device inactive, so a name can still be
    // set next.
    EXPECT_EQ(MensagemDoErro([&] { d.Ativar(); }), QStringLiteral("Porta não definida"));
    EXPECT_FALSE(d.Ativo());
    d.SetPorta("USB"); // the hook kind opens nothing
    d.SetAtivo(true);
    EXPECT_TRUE(d.Ativo());
    d.SetPorta("USB"); // the same name: nothing
    // The comparison with the current name minds case: "usb" counts as a change from "USB" and is
    // refused while the device is active, leaving name and kind as they were.
    EXPECT_EQ(MensagemDoErro([&] { d.SetPorta("usb"); }),
              QStringLiteral("Não é possível mudar a Porta com o Dispositivo Ativo"));
    EXPECT_EQ(d.Porta(), QStringLiteral("USB"));
    EXPECT_EQ(d.DeviceType(), dtHook);
    // Deactivation lifts the ban, and the new name also moves the kind from hook to serial.
    d.SetAtivo(false);
    d.SetPorta("COM3");
    EXPECT_EQ(d.DeviceType(), dtSerial);
}

TEST(VornDevice, TimeOutNoMinimoUmEDeadlockEmMilissegundos) {
    TVornDevice d;
    d.SetPorta("COM1");
    // The timeout has a floor of 1 second and reaches the serial layer in milliseconds: 0 becomes
    // 1 and gives 1000, 7 gives 7000. Negative values end at the same floor.
    d.SetTimeOut(0);
    EXPECT_EQ(d.TimeOut(), 1);
    EXPECT_EQ(d.Serial->DeadlockTimeout(), 1000);
    d.SetTimeOut(-5);
    EXPECT_EQ(d.TimeOut(), 1);
    d.SetTimeOut(7);
    EXPECT_EQ(d.Serial->DeadlockTimeout(), 7000);
    // 2147483647 seconds would be 2147483647000 ms, which an int cannot hold, so the limit stops
    // at the largest int.
    d.SetTimeOut(std::numeric_limits<int>::max()); // no overflow into a negative limit
    EXPECT_EQ(d.Serial->DeadlockTimeout(), std::numeric_limits<int>::max());
}

TEST(VornDevice, TiposSemLeituraRespondemVazio) {
    for (const char* nome : {"saida.txt", "LPT1", "RAW:Balcao", "USB"}) {
        SCOPED_TRACE(nome);
        // The device is not activated here. For these kinds the read calls raise nothing: they
        // give an empty text, 0 for a byte and 0 bytes waiting.
        TVornDevice d;
        d.SetPorta(QString::fromLatin1(nome));
        EXPECT_TRUE(d.LeString(10, 0, QByteArray()).isEmpty());
        EXPECT_TRUE(d.LeString(10, 3, "\r").isEmpty());
        EXPECT_EQ(d.LeByte(10), 0);
        EXPECT_EQ(d.BytesParaLer(), 0);
        // Limpar has no result to compare, so the check is that it raises nothing.
        d.Limpar();
        EXPECT_TRUE(d.EmLinha(0));
    }
}
