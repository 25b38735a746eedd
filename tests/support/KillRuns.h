// The size of the kill tests' runs, from the environment so that long runs need no patch:
// VE_KILL_SEED (the random seed) and VE_KILL_ROUNDS (how many kills), each with the test's own
// default when unset or not a positive whole number.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace ve::test {

inline uint64_t envNumber(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    return (*end == '\0' && value > 0) ? value : fallback;
}

inline uint64_t killSeed(uint64_t fallback) {
    return envNumber("VE_KILL_SEED", fallback);
}
inline int killRounds(int fallback) {
    return static_cast<int>(std::min<uint64_t>(envNumber("VE_KILL_ROUNDS", fallback), 1000000));
}

}  // namespace ve::test
