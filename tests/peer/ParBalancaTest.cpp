// The scale the Windows suites read: the Linux peer's pseudo-terminal as a COM port
// of the Wine prefix, opened, set and read with the Win32 serial calls alone, so
// that a fault here is the fixture's and not the device layer's.
#include "BalancaPty.h"

#include <QByteArray>

#include <gtest/gtest.h>
#include <windows.h>

namespace {
// The port opened and set as a scale program would: baud rate, 8N1, reads that
// give up after `ms`.
HANDLE AbrirCom(const QString& porta, DWORD baud, DWORD ms) {
    const std::wstring nome = (QStringLiteral("\\\\.\\") + porta).toStdWString();
    const HANDLE h =
        CreateFileW(nome.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return h;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(h, &dcb);
    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    SetCommState(h, &dcb);
    COMMTIMEOUTS prazos{};
    prazos.ReadTotalTimeoutConstant = ms;
    SetCommTimeouts(h, &prazos);
    return h;
}

QByteArray Ler(HANDLE h, DWORD quantos) {
    QByteArray bytes(qsizetype(quantos), '\0');
    DWORD lidos = 0;
    if (!ReadFile(h, bytes.data(), quantos, &lidos, nullptr)) return "<read failed>";
    bytes.resize(lidos);
    return bytes;
}

bool Escrever(HANDLE h, const QByteArray& bytes) {
    DWORD escritos = 0;
    return WriteFile(h, bytes.constData(), DWORD(bytes.size()), &escritos, nullptr) &&
           escritos == DWORD(bytes.size());
}
} // namespace

TEST(ScalePeer, AnswersEachRequestOnItsComPortAndCountsWhatCame) {
    TBalancaPty balanca;
    ASSERT_TRUE(balanca.Caminho().startsWith(QStringLiteral("COM"))) << balanca.Caminho().toStdString();
    balanca.Responder('\x05', {"\x02"
                               "001.25\x03",
                               "\x02"
                               "002.50\x03"});
    const HANDLE h = AbrirCom(balanca.Caminho(), 9600, 2000);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
    ASSERT_TRUE(Escrever(h, "\x05"));
    EXPECT_EQ(Ler(h, 8), QByteArray("\x02"
                                    "001.25\x03"));
    ASSERT_TRUE(Escrever(h, "x\x05"));
    EXPECT_EQ(Ler(h, 8), QByteArray("\x02"
                                    "002.50\x03"));
    ASSERT_TRUE(Escrever(h, "\x05"));
    EXPECT_EQ(Ler(h, 8), QByteArray("\x02"
                                    "002.50\x03")); // the last reply repeats
    EXPECT_TRUE(balanca.EsperarRecebido(4, 2000));
    EXPECT_EQ(balanca.Recebido(), QByteArray("\x05x\x05\x05"));
    EXPECT_EQ(balanca.Pedidos(), 3);
    CloseHandle(h);
}

TEST(ScalePeer, SeesTheBaudRateTheProgramSet) {
    for (const DWORD baud : {DWORD(9600), DWORD(115200), DWORD(2400)}) {
        SCOPED_TRACE(baud);
        TBalancaPty balanca;
        const HANDLE h = AbrirCom(balanca.Caminho(), baud, 100);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
        EXPECT_EQ(balanca.Linha(), QByteArray::number(qulonglong(baud)) + " 8 N 1 -");
        CloseHandle(h);
    }
}

TEST(ScalePeer, SendsUnaskedSplitsAndHangsUp) {
    TBalancaPty balanca;
    const HANDLE h = AbrirCom(balanca.Caminho(), 9600, 1500);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
    balanca.Fatiar(2, 50);
    balanca.Enviar("abcdef");
    EXPECT_EQ(Ler(h, 6), QByteArray("abcdef"));
    balanca.Desligar();
    // After the hang-up a read brings nothing, whether it fails or times out.
    const QByteArray depois = Ler(h, 1);
    EXPECT_TRUE(depois.isEmpty() || depois == "<read failed>") << depois.toStdString();
    CloseHandle(h);
}
