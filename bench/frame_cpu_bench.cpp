// The game thread's CPU time frame by frame through the README tour drawing every frame, as a
// player's phone draws it (a fresh install, the tour's inputs without its screenshots). A
// frame's time runs from the start of one frame to the start of the next, so it holds the
// touches handled before the frame (where a tap builds the next scene) as well as the frame's
// update and draw. Printed per scene: the frame the scene started in, the heaviest frame of its
// first second (where its first frames decode their images), and the heaviest of all its frames.
// Goal: no frame over 16.7 ms.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "apps/velvet/ScriptRunner.h"
#include "bench/TourPlay.h"

namespace {

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct SceneFrames {
    int order = 0;           // when it first ran
    double start = 0;        // the frame it started in (tap, build, first frame)
    double firstSecond = 0;  // the heaviest frame of its first 60
    double heaviest = 0;
    int frames = 0;
};

void BM_TourFrameCpu(benchmark::State& state) {
    const std::string script = benchplay::tourWithoutScreenshots();
    std::map<std::string, SceneFrames> scenes;
    double heaviest = 0;
    for (auto _ : state) {
        scenes.clear();
        heaviest = 0;
        benchplay::FreshInstall install(/*drawing=*/true, /*drawEveryFrame=*/true);
        velvet::Session* session = install.session();
        if (!session) {
            state.SkipWithError(install.error().c_str());
            return;
        }
        double frameStart = threadCpuMs();
        std::string current;
        session->setBeforeFrame([&] {
            const double now = threadCpuMs();
            const double ms = now - frameStart;
            frameStart = now;
            const std::string name = session->sceneName();
            SceneFrames& s = scenes[name];
            if (name != current) {
                current = name;
                if (s.frames == 0) {
                    s.order = static_cast<int>(scenes.size());
                    s.start = ms;
                }
            }
            if (s.frames < 60)
                s.firstSecond = std::max(s.firstSecond, ms);
            s.heaviest = std::max(s.heaviest, ms);
            ++s.frames;
            heaviest = std::max(heaviest, ms);
        });
        std::ostringstream out, err;
        std::istringstream in(script);
        const int status = velvet::ScriptRunner(*session, out, err).run(in, "tour");
        session->setBeforeFrame({});
        install.end();
        if (status != velvet::ScriptRunner::kOk) {
            state.SkipWithError(("the tour stopped: " + err.str().substr(0, 300)).c_str());
            return;
        }
    }
    std::vector<std::pair<std::string, SceneFrames>> ordered(scenes.begin(), scenes.end());
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
    std::printf("game-thread CPU ms a frame, drawing every frame (the last repetition):\n");
    std::printf("%-20s %8s %14s %10s %7s\n", "scene", "start", "first second", "heaviest",
                "frames");
    for (const auto& [name, s] : ordered) {
        std::printf("%-20s %8.2f %14.2f %10.2f %7d\n", name.c_str(), s.start, s.firstSecond,
                    s.heaviest, s.frames);
        state.counters[name + "_first_s_ms"] = s.firstSecond;
    }
    state.counters["heaviest_ms"] = heaviest;
}
BENCHMARK(BM_TourFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
