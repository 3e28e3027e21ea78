// The layer's own random number generator: small, seeded, the same sequence on
// every machine and standard library.
#pragma once
#include <cstdint>

namespace kitrng {

struct Rng {
    uint64_t state = 0x853c49e6748fea9bULL;
    uint64_t inc = 0xda3e39cb94b95bdbULL;
};

void seed(Rng& rng, uint64_t seed);
uint32_t next32(Rng& rng);
// Uniform integer 0..maxInclusive without modulo bias (0 when maxInclusive <= 0).
int uniform(Rng& rng, int maxInclusive);

}  // namespace kitrng
