// The monkey: random play from a seed through the headless runner's session. Taps, drags,
// press/move/release, back keys and background/foreground at random design points and
// intervals, biased towards the visible nodes of the running scene; random host callbacks; now
// and then a phase opened on the map, so every scene is reached; a restart when the game quits.
// After every event it checks what must always hold and stops at the first broken rule.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace monkey {

struct Config {
    uint64_t seed = 1;
    int events = 2000;
    std::string dataDir;  // a fresh folder: the monkey starts on a first launch
    std::string assetDir;
    bool drawing = false;  // headless GL (slower); off by default
    bool verbose = false;  // every event on standard error
    // Host callbacks also from a thread of their own, overlapping frames (HostThread).
    bool hostThread = false;
};

struct Report {
    int eventsRun = 0;
    int restarts = 0;
    double gameSeconds = 0;
    std::map<std::string, int> scenes;  // scene class -> times entered
    uint64_t hostThreadCalls = 0;       // made by the host thread
    std::string failure;                // empty when every rule held
    bool ok() const { return failure.empty(); }
};

// Plays `config.events` events and returns what happened; failure names the rule, the event
// and the seed.
Report run(const Config& config);

// The scenes a monkey run is expected to reach.
const std::vector<std::string>& everyScene();

}  // namespace monkey
