// Random numbers: a PCG32 generator (O'Neill's XSH RR variant) with an exact,
// unbiased mapping onto 0..n. Pure integer arithmetic, so every machine and
// standard library gives the same sequence for the same seed.
#include <chrono>

#include "kit/core.h"
#include "kit/kit_random.h"
#include "kit/rng.h"

namespace kitrng {

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kStream = 54;  // fixed stream: the seed alone picks the sequence
}  // namespace

void seed(Rng& rng, uint64_t s) {
    rng.state = 0;
    rng.inc = (kStream << 1) | 1u;
    next32(rng);
    rng.state += s;
    next32(rng);
}

uint32_t next32(Rng& rng) {
    const uint64_t old = rng.state;
    rng.state = old * kMultiplier + rng.inc;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int uniform(Rng& rng, int maxInclusive) {
    if (maxInclusive <= 0) return 0;
    // Lemire's multiply-and-reject: the high word of x * range is uniform once the
    // few low words that would favour some results are thrown away.
    const uint32_t range = static_cast<uint32_t>(maxInclusive) + 1u;  // at most 2^31
    uint64_t m = static_cast<uint64_t>(next32(rng)) * range;
    auto low = static_cast<uint32_t>(m);
    if (low < range) {
        const uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            m = static_cast<uint64_t>(next32(rng)) * range;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(m >> 32);
}

}  // namespace kitrng

namespace {
kitrng::Rng g_rng;
bool g_testSeeded = false;
uint64_t g_testSeed = 0;
}  // namespace

namespace kitcore {

void seedRandomAtStart() {
    if (g_testSeeded) {
        kitrng::seed(g_rng, g_testSeed);
        return;
    }
    using namespace std::chrono;
    const auto wall = static_cast<uint64_t>(
        duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count());
    const auto mono = static_cast<uint64_t>(
        duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
    kitrng::seed(g_rng, wall ^ (mono * 0x9e3779b97f4a7c15ULL));
}

void setTestSeed(uint64_t s) {
    g_testSeeded = true;
    g_testSeed = s;
    kitrng::seed(g_rng, s);
}

}  // namespace kitcore

int kitRandom(int maxInclusive) { return kitrng::uniform(g_rng, maxInclusive); }
