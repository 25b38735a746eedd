// The one seedable random source of the process: every random draw of the engine and the game
// goes through it, so a run repeats from its seed. Game thread only.
#pragma once

#include <cstdint>

namespace ve {

class Random {
public:
    static void seed(uint64_t seed);
    // Uniform 32-bit unsigned value.
    static uint32_t next();
    // Uniform integer in [lo, hi] (inclusive); lo when hi < lo.
    static int32_t intIn(int32_t lo, int32_t hi);
    // Uniform real in [0, 1).
    static float real01();
    // Uniform real in [lo, hi).
    static float realIn(float lo, float hi);
    // Uniform real in [-1, 1), as particle variances use it.
    static float minus1To1();
};

}  // namespace ve
