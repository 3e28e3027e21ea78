// Placeholder random numbers.
#include "kit/kit_random.h"
#include "kit/rng.h"

namespace {
kitrng::Rng g_rng;
}
namespace kitrng {
void seed(Rng& rng, uint64_t s) { rng.state = s; }
uint32_t next32(Rng& rng) {
    rng.state = rng.state * 6364136223846793005ULL + rng.inc;
    return static_cast<uint32_t>(rng.state >> 33);
}
int uniform(Rng& rng, int maxInclusive) {
    if (maxInclusive <= 0) return 0;
    return static_cast<int>(next32(rng) % static_cast<uint32_t>(maxInclusive + 1));
}
}  // namespace kitrng
int kitRandom(int maxInclusive) { return kitrng::uniform(g_rng, maxInclusive); }
