// Textures that come and go, over many visits: from the phase map into every phase and contest
// scene and back, round after round, in the runner's session. Texture bytes the cache holds on
// the map after the first round and after the last (the goal: the same), and the peak of each
// scene. Drawing off (sizes only, the same bookkeeping) or drawing every frame on the headless
// GL target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "apps/velvet/Session.h"
#include "bench/TourPlay.h"
#include "engine/core/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/TextureCache.h"
#include "game/app/Navigation.h"
#include "game/app/SavedKeys.h"

namespace {

struct Visit {
    const char* name;
    std::function<ve::Scene*()> make;
};

// Every scene from the first phase's on (phases::kScenes), made through the composition root.
const std::vector<Visit>& everyScene() {
    static const std::vector<Visit> visits = [] {
        std::vector<Visit> all;
        bool from = false;
        for (const phases::SceneRow& row : phases::kScenes) {
            from = from || row.id == phases::kPhases[0].scene;
            if (from)
                all.push_back({row.name, [id = row.id] { return navigation::createScene(id); }});
        }
        return all;
    }();
    return visits;
}

double heldMB() {
    return static_cast<double>(ve::TextureCache::instance().bytesHeld()) / (1 << 20);
}

// Of those, the bytes decoded (drawing, an image is decoded when first drawn).
double decodedMB() {
    return static_cast<double>(ve::TextureCache::instance().bytesDecoded()) / (1 << 20);
}

// Arg 0: drawing off or every frame drawn; arg 1: rounds.
void BM_RoundTrips(benchmark::State& state) {
    const bool drawing = state.range(0) != 0;
    const int rounds = static_cast<int>(state.range(1));
    // Long enough for the fade out of the map and the scene's own start.
    const int framesPerVisit = 20;
    for (auto _ : state) {
        benchplay::FreshInstall install(drawing, /*drawEveryFrame=*/true);
        velvet::Session* session = install.session();
        if (!session) {
            state.SkipWithError(install.error().c_str());
            return;
        }
        // The rate request answered, so every visit of the map looks the same.
        ve::KeyValueStore::getInstance().setIntegerForKey(saved_keys::kReviewCancel, 1);
        session->frames(360);  // the splash and the title
        ve::Director* director = ve::Director::getInstance();
        std::vector<double> peak(everyScene().size(), 0);
        double firstRound = 0, lastRound = 0, highestOnMap = 0;
        double firstDecoded = 0, lastDecoded = 0;
        for (int round = 0; round < rounds; ++round) {
            for (size_t i = 0; i < everyScene().size(); ++i) {
                director->replaceScene(everyScene()[i].make());
                for (int f = 0; f < framesPerVisit; ++f) {
                    session->step();
                    peak[i] = std::max(peak[i], heldMB());
                }
                director->replaceScene(navigation::createMapScene());
                session->frames(framesPerVisit);
                highestOnMap = std::max(highestOnMap, heldMB());
            }
            (round == 0 ? firstRound : lastRound) = heldMB();
            (round == 0 ? firstDecoded : lastDecoded) = decodedMB();
        }
        if (rounds == 1)
            lastRound = firstRound, lastDecoded = firstDecoded;
        state.counters["map_MB_round_1"] = firstRound;
        state.counters["map_MB_last_round"] = lastRound;
        state.counters["map_MB_highest"] = highestOnMap;
        state.counters["map_decoded_MB_round_1"] = firstDecoded;
        state.counters["map_decoded_MB_last_round"] = lastDecoded;
        static bool printed = false;
        if (!printed) {
            printed = true;
            std::printf(
                "texture MB held at the peak of each visit (the map's included until "
                "it is gone):\n");
            for (size_t i = 0; i < peak.size(); ++i)
                std::printf("  %-14s %8.1f\n", everyScene()[i].name, peak[i]);
        }
    }
}

}  // namespace

BENCHMARK(BM_RoundTrips)
    ->ArgNames({"drawing", "rounds"})
    ->Args({0, 50})
    ->Args({1, 3})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
