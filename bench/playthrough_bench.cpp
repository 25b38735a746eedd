// A whole game played headless as a player plays it: a fresh install (an empty data folder),
// the splash, the five phases and the whole contest show to the result and back to the map, with
// the tour's own inputs (apps/velvet/scripts/tour.txt). Wall time against game time (frames x 1/60
// s), with drawing off, with the headless default (frames drawn only when their pixels are
// read, images decoded only when drawn: game logic and the GL work the game does itself, such
// as its render textures, but no frame) and drawing every frame (the frames a player sees). The
// tour's screenshots are left out: a player takes none, and the runner's own figure covers them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "apps/velvet/ScriptRunner.h"
#include "apps/velvet/Session.h"
#include "bench/TourPlay.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"

namespace {

void BM_Playthrough(benchmark::State& state) {
    const bool drawing = state.range(0) != 0;
    const std::string script = benchplay::tourWithoutScreenshots();
    double wall = 0, game = 0, drawn = 0, peakTexture = 0, endTexture = 0;
    std::map<std::string, double> peakByScene;  // the peak while each scene is running
    for (auto _ : state) {
        const uint64_t drawnBefore = ve::Director::getInstance()->getDrawnFrames();
        auto start = std::chrono::steady_clock::now();
        benchplay::FreshInstall install(drawing, /*drawEveryFrame=*/state.range(0) == 2);
        velvet::Session* session = install.session();
        if (!session) {
            state.SkipWithError(install.error().c_str());
            return;
        }
        // The texture bytes the cache holds, at their peak and on the map at the end.
        session->setBeforeFrame([&peakTexture, &peakByScene, session] {
            const double held = static_cast<double>(ve::TextureCache::instance().bytesHeld());
            peakTexture = std::max(peakTexture, held);
            double& peak = peakByScene[session->sceneName()];
            peak = std::max(peak, held);
        });
        std::ostringstream out, err;
        std::istringstream in(script);
        int status = velvet::ScriptRunner(*session, out, err).run(in, "playthrough");
        // A second on the map, so the fade from the show is over and its textures are gone.
        session->frames(60);
        std::string last = session->sceneName();
        uint64_t frames = session->frameCount();
        endTexture = static_cast<double>(ve::TextureCache::instance().bytesHeld());
        drawn += static_cast<double>(ve::Director::getInstance()->getDrawnFrames() - drawnBefore);
        install.end();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        game += frames * velvet::Session::kFrame;
        if (status != velvet::ScriptRunner::kOk) {
            state.SkipWithError(
                ("the play stopped (" + std::to_string(status) + "): " + err.str().substr(0, 300))
                    .c_str());
            return;
        }
        if (last != "Level_Screen") {
            state.SkipWithError(("the show did not end on the map but on " + last).c_str());
            return;
        }
    }
    state.counters["game_s"] = game / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = wall > 0 ? game / wall : 0;
    state.counters["peak_texture_MB"] = peakTexture / (1 << 20);
    state.counters["map_texture_MB"] = endTexture / (1 << 20);
    // Frames actually drawn: on demand, only those the game's own captures read.
    state.counters["drawn_frames"] = drawn / static_cast<double>(state.iterations());
    static bool printed = false;
    if (!printed) {
        printed = true;
        std::printf("texture MB held at the peak of each scene (TextureCache::bytesHeld):\n");
        for (const auto& [scene, bytes] : peakByScene)
            std::printf("  %-20s %8.1f\n", scene.c_str(), bytes / (1 << 20));
    }
}

}  // namespace

// Arg 0: drawing off; 1: the headless default (draw on demand); 2: every frame drawn.
BENCHMARK(BM_Playthrough)
    ->ArgName("drawing")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
