// PCG32 (O'Neill): small state, good statistics and a fixed sequence per seed on every platform.
#include "engine/base/Random.h"

namespace ve {
namespace {

struct Pcg32 {
    uint64_t state = 0x853c49e6748fea9bULL;
    uint64_t inc = 0xda3e39cb94b95bdbULL;
    uint32_t next() {
        uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
};

Pcg32& generator() {
    static Pcg32 g;
    return g;
}

}  // namespace

void Random::seed(uint64_t seed) {
    Pcg32& g = generator();
    g.state = 0;
    g.inc = (0xda3e39cb94b95bdbULL << 1u) | 1u;
    g.next();
    g.state += seed;
    g.next();
}

uint32_t Random::next() {
    return generator().next();
}

int32_t Random::intIn(int32_t lo, int32_t hi) {
    if (hi <= lo)
        return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Rejection sampling keeps the draw unbiased for spans that do not divide 2^32.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t v;
    do {
        v = next();
    } while (v >= limit);
    return static_cast<int32_t>(lo + static_cast<int64_t>(v % span));
}

float Random::real01() {
    return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
}

float Random::realIn(float lo, float hi) {
    return lo + (hi - lo) * real01();
}

float Random::minus1To1() {
    return realIn(-1.0f, 1.0f);
}

}  // namespace ve
