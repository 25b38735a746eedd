// Textures that come and go, over many visits: from the phase map into every phase and contest
// scene and back, round after round, in the runner's session. Texture memory on the map after
// the first round and after the last (the goal: the same), GL storage and the CPU side's decoded
// pixels apart, beside the cache's sized figure (w x h x 4 of every texture, decoded or not),
// and the peak of each scene. Drawing off (sizes only, the same bookkeeping) or drawing every frame
// on the headless GL target.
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
#include "engine/render/Texture2D.h"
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

double toMB(size_t bytes) {
    return static_cast<double>(bytes) / (1 << 20);
}

// The cached textures' sizes at 4 bytes a pixel, decoded or not (what scenes ask for).
double sizedMB() {
    return toMB(ve::TextureCache::instance().bytesHeld());
}

// Memory: the GL storage of every live texture (render targets included) and the decoded
// pixels the cache keeps on the CPU side.
double glMB() {
    return toMB(ve::Texture2D::glBytesInCurrentContext());
}
double cpuMB() {
    return toMB(ve::TextureCache::instance().cpuPixelBytes());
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
        std::vector<double> peak(everyScene().size(), 0), peakGL(everyScene().size(), 0);
        double firstRound = 0, lastRound = 0, highestOnMap = 0;
        double firstGL = 0, lastGL = 0, firstCPU = 0, lastCPU = 0, highestGLOnMap = 0;
        for (int round = 0; round < rounds; ++round) {
            for (size_t i = 0; i < everyScene().size(); ++i) {
                director->replaceScene(everyScene()[i].make());
                for (int f = 0; f < framesPerVisit; ++f) {
                    session->step();
                    peak[i] = std::max(peak[i], sizedMB());
                    peakGL[i] = std::max(peakGL[i], glMB());
                }
                director->replaceScene(navigation::createMapScene());
                session->frames(framesPerVisit);
                highestOnMap = std::max(highestOnMap, sizedMB());
                highestGLOnMap = std::max(highestGLOnMap, glMB());
            }
            (round == 0 ? firstRound : lastRound) = sizedMB();
            (round == 0 ? firstGL : lastGL) = glMB();
            (round == 0 ? firstCPU : lastCPU) = cpuMB();
        }
        if (rounds == 1)
            lastRound = firstRound, lastGL = firstGL, lastCPU = firstCPU;
        state.counters["map_sized_MB_round_1"] = firstRound;
        state.counters["map_sized_MB_last"] = lastRound;
        state.counters["map_sized_MB_highest"] = highestOnMap;
        state.counters["map_GL_MB_round_1"] = firstGL;
        state.counters["map_GL_MB_last"] = lastGL;
        state.counters["map_GL_MB_highest"] = highestGLOnMap;
        state.counters["map_CPU_MB_round_1"] = firstCPU;
        state.counters["map_CPU_MB_last"] = lastCPU;
        static bool printed[2] = {false, false};
        if (!printed[drawing]) {
            printed[drawing] = true;
            std::printf(
                "%s: texture MB at the peak of each visit (the map's included until it is "
                "gone), sized (w x h x 4, decoded or not) and GL storage held:\n",
                drawing ? "drawing every frame" : "drawing off");
            for (size_t i = 0; i < peak.size(); ++i)
                std::printf("  %-14s %8.1f %8.1f\n", everyScene()[i].name, peak[i], peakGL[i]);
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
