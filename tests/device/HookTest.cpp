/*
 * Drives the hook-based read and send helpers with lambdas in place of a device. LerPorHook keeps
 * calling the hook and joins what it returns until the count is reached or the time is up; a count
 * of 0 leaves only the time limit. LerBytePorHook and EnviarPorHook make one call. The hooks
 * record their calls, so the tests check the requests as well as the result.
 */
#include "VornHook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
// A hook that hands out one byte of `fonte` per call, recording what each call asked.
struct HookUmPorVez {
    QByteArray fonte;
    int chamadas = 0;
    std::vector<int> pedidos = {};
    TVornDeviceHookLeString Hook() {
        // The lambda points back to this object, which must outlive it. Past the end of `fonte` it
        // leaves Retorno untouched, which stands for nothing received.
        return [this](int NumBytes, int, QByteArray& Retorno) {
            pedidos.push_back(NumBytes);
            if (chamadas < fonte.size()) Retorno = fonte.mid(chamadas, 1);
            ++chamadas;
        };
    }
};
} // namespace

TEST(HookLeitura, CountedReadStopsAsSoonAsEnoughBytesCame) {
    HookUmPorVez h{"ABCDEF"};
    EXPECT_EQ(LerPorHook(h.Hook(), 5000, 3), QByteArray("ABC"));
    EXPECT_EQ(h.chamadas, 3);
    // The full count is asked for on each call, not the 2 and 1 bytes still to come.
    EXPECT_EQ(h.pedidos, (std::vector<int>{3, 3, 3}));
}

TEST(HookLeitura, WithoutCountTheLoopRunsToTheDeadlineAskingOneByte) {
    int chamadas = 0;
    std::vector<int> pedidos;
    const auto inicio = std::chrono::steady_clock::now();
    const QByteArray lido = LerPorHook(
        [&](int NumBytes, int ATimeOut, QByteArray& Retorno) {
            EXPECT_EQ(ATimeOut, 60);
            pedidos.push_back(NumBytes);
            ++chamadas;
            Retorno = "x";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        60, 0);
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(60));
    EXPECT_GT(chamadas, 1);
    // One "x" per call means that no returned data was lost.
    EXPECT_EQ(lido, QByteArray(chamadas, 'x'));
    for (int p : pedidos)
        EXPECT_EQ(p, 1);
}

TEST(HookLeitura, DeadlineEndsACountedReadThatCannotBeFilled) {
    int chamadas = 0;
    const QByteArray lido = LerPorHook(
        [&](int, int, QByteArray& Retorno) {
            if (chamadas++ == 0) Retorno = "A";
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        },
        40, 3);
    // The byte that did come is returned rather than dropped.
    EXPECT_EQ(lido, QByteArray("A"));
}

TEST(HookLeitura, UnsetHookReadsNothingAndSendsNothing) {
    EXPECT_EQ(LerPorHook({}, 1000, 3), QByteArray());
    EXPECT_EQ(LerBytePorHook({}, 1000), 0);
    EnviarPorHook({}, "abc"); // no call, no failure
}

TEST(HookLeitura, ByteIsTheFirstOfOneCall) {
    int chamadas = 0;
    auto hook = [&](int NumBytes, int, QByteArray& Retorno) {
        EXPECT_EQ(NumBytes, 1);
        ++chamadas;
        Retorno = "\x82Z";
    };
    // As a signed char 0x82 would be -126, so this checks the unsigned value; the "Z" is ignored.
    EXPECT_EQ(LerBytePorHook(hook, 100), 0x82);
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(LerBytePorHook([](int, int, QByteArray&) {}, 100), 0);
}

TEST(HookEnvio, TheWholeStringInOneCall) {
    std::vector<QByteArray> recebidos;
    // The zero in the middle would cut the command short if it were handled as a C string.
    EnviarPorHook([&](const QByteArray& cmd) { recebidos.push_back(cmd); }, QByteArray::fromHex("0500ff"));
    ASSERT_EQ(recebidos.size(), 1u);
    EXPECT_EQ(recebidos[0], QByteArray::fromHex("0500ff"));
}
