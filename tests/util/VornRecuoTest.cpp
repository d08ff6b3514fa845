#include "VornRecuo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<int> Pausas(TVornRecuo& recuo, int quantas) {
    std::vector<int> pausas;
    for (int i = 0; i < quantas; ++i)
        pausas.push_back(recuo.Proxima());
    return pausas;
}
} // namespace

TEST(Recuo, DoublesFromHalfASecondUpToTenSeconds) {
    TVornRecuo recuo;
    EXPECT_EQ(Pausas(recuo, 9), (std::vector<int>{500, 1000, 2000, 4000, 8000, 10000, 10000, 10000, 10000}));
}

// A success in the middle of the doubling or at the cap: the next failure waits the
// first pause again, and doubles from there.
TEST(Recuo, ASuccessStartsAgainFromTheFirstPause) {
    struct Caso {
        int falhasAntes;
        std::vector<int> depois;
    } casos[] = {
        {0, {500, 1000, 2000}},
        {1, {500, 1000, 2000}},
        {3, {500, 1000, 2000}},
        {20, {500, 1000, 2000}},
    };
    for (const Caso& c : casos) {
        TVornRecuo recuo;
        Pausas(recuo, c.falhasAntes);
        recuo.Reiniciar();
        EXPECT_EQ(Pausas(recuo, 3), c.depois) << c.falhasAntes << " failures before";
    }
}
