// A host that floods the game with callbacks: THREADS threads call the host's native methods
// (rewards, banner reports, volume, the share's end) in tight loops, unpaced, while the game
// plays the README tour headless (a fresh install). Reported: frames per second of wall time,
// the slowest frame, the calls the threads made per second, the resident memory at the start
// of the flood and at its end, and what the queue merged and dropped.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/velvet/ScriptRunner.h"
#include "apps/velvet/Session.h"
#include "bench/TourPlay.h"
#include "game/services/CallbackQueue.h"
#include "host/NativeMethods.h"

namespace {

double residentMiB() {
    std::ifstream in("/proc/self/statm");
    long total = 0, resident = 0;
    in >> total >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void flood(const std::atomic<bool>& stop, std::atomic<uint64_t>& calls, unsigned seed) {
    vp::host::NativeMethods& natives = vp::host::NativeMethods::shared();
    static const char* const kVoid[] = {"rewardAdSuccessCallback",
                                        "rewardAdFailedCallback",
                                        "resetviewscale1",
                                        "volumeOff",
                                        "volumeOn",
                                        "saveShareCallback"};
    uint64_t n = 0;
    unsigned r = seed;
    while (!stop.load(std::memory_order_relaxed)) {
        r = r * 1103515245u + 12345u;
        if (r % 7 == 6)
            natives.callFloat("resetviewscale", static_cast<float>((r >> 8) % 200));
        else
            natives.callVoid(kVoid[r % 7 % 6]);
        ++n;
    }
    calls += n;
}

void BM_CallbackFlood(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const std::string script = benchplay::tourWithoutScreenshots();
    double fps = 0, worstMs = 0, callsPerS = 0, rssStart = 0, rssEnd = 0, rssPeak = 0;
    uint64_t mergedBefore = CallbackQueue::instance().merged();
    uint64_t droppedBefore = CallbackQueue::instance().dropped();
    for (auto _ : state) {
        benchplay::FreshInstall install(true);
        velvet::Session* session = install.session();
        if (!session) {
            state.SkipWithError(install.error().c_str());
            return;
        }
        session->frames(2);
        rssStart = residentMiB();
        rssPeak = rssStart;
        auto last = std::chrono::steady_clock::now();
        double worst = 0;
        session->setBeforeFrame([&] {
            auto now = std::chrono::steady_clock::now();
            worst = std::max(worst, std::chrono::duration<double>(now - last).count());
            last = now;
            if (session->frameCount() % 256 == 0)
                rssPeak = std::max(rssPeak, residentMiB());
        });
        std::atomic<bool> stop{false};
        std::atomic<uint64_t> calls{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back(flood, std::cref(stop), std::ref(calls), 17u + t);
        const uint64_t framesBefore = session->frameCount();
        auto start = std::chrono::steady_clock::now();
        last = start;
        std::ostringstream out, err;
        std::istringstream in(script);
        velvet::ScriptRunner(*session, out, err).run(in, "flood");
        session->frames(600);  // ten more seconds of game on whatever scene it reached
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        stop = true;
        for (std::thread& t : pool)
            t.join();
        rssEnd = residentMiB();
        session->setBeforeFrame(nullptr);
        fps = static_cast<double>(session->frameCount() - framesBefore) / wall;
        worstMs = worst * 1000;
        callsPerS = static_cast<double>(calls.load()) / wall;
        state.SetLabel("ended on " + session->sceneName());
        install.end();
    }
    state.counters["frames_per_s"] = fps;
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["calls_per_s"] = callsPerS;
    state.counters["rss_start_MiB"] = rssStart;
    state.counters["rss_peak_MiB"] = rssPeak;
    state.counters["rss_end_MiB"] = rssEnd;
    state.counters["merged"] =
        static_cast<double>(CallbackQueue::instance().merged() - mergedBefore);
    state.counters["dropped"] =
        static_cast<double>(CallbackQueue::instance().dropped() - droppedBefore);
}

}  // namespace

// Arg: the flooding threads (0: the same play without a flood, for comparison).
BENCHMARK(BM_CallbackFlood)
    ->ArgName("threads")
    ->Arg(0)
    ->Arg(8)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
