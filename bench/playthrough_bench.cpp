// A whole game played headless as a player plays it: a fresh install (an empty data folder),
// the splash, the five phases and the whole contest show to the result and back to the map, with
// the tour's own inputs (apps/velvet/scripts/tour.txt). Wall time against game time (frames x 1/60
// s), with drawing off, with the headless default (frames drawn only when their pixels are
// read, images decoded only when drawn, the GL context made when first needed: game logic and
// the GL work the game's read-backs need, the photo's render texture, but no frame; what the spa
// paints into its face's render texture is kept and never drawn, as nothing reads it) and
// drawing every frame (the frames a player sees). The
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
#include <utility>

#include "apps/velvet/ScriptRunner.h"
#include "apps/velvet/Session.h"
#include "bench/TourPlay.h"
#include "engine/core/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {

void BM_Playthrough(benchmark::State& state) {
    const bool drawing = state.range(0) != 0;
    const std::string script = benchplay::tourWithoutScreenshots();
    double wall = 0, game = 0, drawn = 0, peakTexture = 0, endTexture = 0;
    double peakGL = 0, endGL = 0, peakCPU = 0;
    // The peaks while each scene is running: sized, GL storage.
    std::map<std::string, std::pair<double, double>> peakByScene;
    for (auto _ : state) {
        const uint64_t drawnBefore = ve::Director::getInstance()->getDrawnFrames();
        auto start = std::chrono::steady_clock::now();
        benchplay::FreshInstall install(drawing, /*drawEveryFrame=*/state.range(0) == 2);
        velvet::Session* session = install.session();
        if (!session) {
            state.SkipWithError(install.error().c_str());
            return;
        }
        // Texture figures at their peak and on the map at the end: the cache's sized figure
        // (w x h x 4 of every cached texture, decoded or not), and memory: GL storage of the
        // live textures and the decoded pixels the cache keeps on the CPU side.
        session->setBeforeFrame([&peakTexture, &peakGL, &peakCPU, &peakByScene, session] {
            const double held = static_cast<double>(ve::TextureCache::instance().bytesHeld());
            const double gl = static_cast<double>(ve::Texture2D::glBytesInCurrentContext());
            const double cpu = static_cast<double>(ve::TextureCache::instance().cpuPixelBytes());
            peakTexture = std::max(peakTexture, held);
            peakGL = std::max(peakGL, gl);
            peakCPU = std::max(peakCPU, cpu);
            auto& [peakSized, peakSceneGL] = peakByScene[session->sceneName()];
            peakSized = std::max(peakSized, held);
            peakSceneGL = std::max(peakSceneGL, gl);
        });
        std::ostringstream out, err;
        std::istringstream in(script);
        int status = velvet::ScriptRunner(*session, out, err).run(in, "playthrough");
        // A second on the map, so the fade from the show is over and its textures are gone.
        session->frames(60);
        std::string last = session->sceneName();
        uint64_t frames = session->frameCount();
        endTexture = static_cast<double>(ve::TextureCache::instance().bytesHeld());
        endGL = static_cast<double>(ve::Texture2D::glBytesInCurrentContext());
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
    state.counters["peak_sized_MB"] = peakTexture / (1 << 20);
    state.counters["map_sized_MB"] = endTexture / (1 << 20);
    state.counters["peak_GL_MB"] = peakGL / (1 << 20);
    state.counters["map_GL_MB"] = endGL / (1 << 20);
    state.counters["peak_CPU_MB"] = peakCPU / (1 << 20);
    // Frames actually drawn: on demand, only those the game's own captures read.
    state.counters["drawn_frames"] = drawn / static_cast<double>(state.iterations());
    static bool printed[3] = {false, false, false};
    if (!printed[state.range(0)]) {
        printed[state.range(0)] = true;
        std::printf(
            "drawing:%d: texture MB at the peak of each scene, sized (w x h x 4 of every "
            "cached texture) and GL storage held:\n",
            static_cast<int>(state.range(0)));
        for (const auto& [scene, peaks] : peakByScene)
            std::printf("  %-20s %8.1f %8.1f\n", scene.c_str(), peaks.first / (1 << 20),
                        peaks.second / (1 << 20));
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
