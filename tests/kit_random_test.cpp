// The layer's random numbers: a fixed sequence per seed and an exact, unbiased
// mapping onto 0..n.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "kit/kit_random.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"
#include "kit/rng.h"

namespace {

TEST(KitRandom, Pcg32ReferenceSequence) {
    // The published first outputs of PCG32 seeded with 42 on stream 54.
    kitrng::Rng rng;
    kitrng::seed(rng, 42);
    const uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    for (uint32_t e : expected) EXPECT_EQ(kitrng::next32(rng), e);
}

TEST(KitRandom, UniformHitsEveryValueAndNothingElse) {
    kitrng::Rng rng;
    kitrng::seed(rng, 7);
    for (int n : {1, 2, 3, 5, 6, 7, 10, 31, 100}) {
        std::vector<int> seen(static_cast<size_t>(n) + 1, 0);
        const int draws = 200 * (n + 1);
        for (int i = 0; i < draws; ++i) {
            const int v = kitrng::uniform(rng, n);
            ASSERT_GE(v, 0);
            ASSERT_LE(v, n);
            ++seen[static_cast<size_t>(v)];
        }
        for (int v = 0; v <= n; ++v) {
            // Each value's share stays near 1 / (n + 1): 200 expected, far from 0 or 400.
            EXPECT_GT(seen[static_cast<size_t>(v)], 100) << "n=" << n << " v=" << v;
            EXPECT_LT(seen[static_cast<size_t>(v)], 300) << "n=" << n << " v=" << v;
        }
    }
}

TEST(KitRandom, NonPositiveRangeGivesZero) {
    kitrng::Rng rng;
    kitrng::seed(rng, 1);
    for (int n : {0, -1, INT_MIN}) EXPECT_EQ(kitrng::uniform(rng, n), 0);
}

TEST(KitRandom, LargeRangeHasNoModuloBias) {
    // With 3 * 2^29 results, a plain remainder would put 3/4 of the draws below
    // 2^30 instead of the fair 2/3.
    kitrng::Rng rng;
    kitrng::seed(rng, 99);
    const int n = 3 * (1 << 29) - 1;
    const int draws = 60000;
    int below = 0;
    for (int i = 0; i < draws; ++i) {
        const int v = kitrng::uniform(rng, n);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, n);
        if (v < (1 << 30)) ++below;
    }
    EXPECT_NEAR(static_cast<double>(below) / draws, 2.0 / 3.0, 0.01);
    for (int i = 0; i < 1000; ++i) {
        const int v = kitrng::uniform(rng, INT_MAX);
        ASSERT_GE(v, 0);
    }
}

TEST(KitRandom, SameSeedSameSequence) {
    kitrng::Rng a, b;
    kitrng::seed(a, 123456789);
    kitrng::seed(b, 123456789);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(kitrng::uniform(a, 1000), kitrng::uniform(b, 1000));
    kitrng::Rng c;
    kitrng::seed(c, 123456790);
    int same = 0;
    for (int i = 0; i < 100; ++i) same += kitrng::uniform(a, 1000) == kitrng::uniform(c, 1000);
    EXPECT_LT(same, 10);
}

TEST(KitRandom, TestSeedHoldsAcrossStartUp) {
    kitTestSetHeadless(1);
    kitTestSetSeed(5);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(kitRandom(9));
    // Start-up applies the test seed again instead of the clock: a run from start-up
    // repeats exactly.
    ASSERT_EQ(kitInit(), 0);
    std::vector<int> second;
    for (int i = 0; i < 20; ++i) second.push_back(kitRandom(9));
    kitEnd();
    EXPECT_EQ(first, second);
}

}  // namespace
