// A host that floods the game with callbacks: THREADS threads call the host's native methods
// (rewards, banner reports, volume, the share's end) in tight loops, unpaced, while the game
// plays the README tour headless as fast as it goes (a fresh install), then holds the scene it
// reached for 5 s of wall time with frames paced at 60 a second. Reported: the tour's wall time
// and slowest frame, the frames per second of the hold with its 99th percentile and slowest
// frame, the calls the threads made per second, the resident memory at the start, at the hold
// and at its end, and what the queue merged and dropped.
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

double percentileMs(std::vector<double> seconds, int percent) {
    if (seconds.empty())
        return 0;
    std::sort(seconds.begin(), seconds.end());
    return seconds[std::min(seconds.size() - 1, seconds.size() * percent / 100)] * 1000;
}

void BM_CallbackFlood(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const bool tour = state.range(1) != 0;
    const std::string script = benchplay::tourWithoutScreenshots();
    double tourWall = 0, tourWorst = 0, holdFps = 0, holdP99 = 0, holdWorst = 0, callsPerS = 0,
           rssStart = 0, rssHold = 0, rssEnd = 0;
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
        std::vector<double> steps;  // the wall time of each frame's step
        steps.reserve(1 << 14);
        using Clock = std::chrono::steady_clock;
        Clock::time_point stepStart;
        session->setBeforeFrame([&] { stepStart = Clock::now(); });
        session->setAfterFrame([&] {
            steps.push_back(std::chrono::duration<double>(Clock::now() - stepStart).count());
        });
        std::atomic<bool> stop{false};
        std::atomic<uint64_t> calls{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back(flood, std::cref(stop), std::ref(calls), 17u + t);
        const Clock::time_point start = Clock::now();
        if (tour) {
            std::ostringstream out, err;
            std::istringstream in(script);
            velvet::ScriptRunner(*session, out, err).run(in, "flood");
            tourWall = std::chrono::duration<double>(Clock::now() - start).count();
            tourWorst = percentileMs(steps, 100);
        }
        // Then 5 s of wall time on the scene reached, paced as a display paces a phone's
        // frames (60 a second; a late frame starts the next at once).
        steps.clear();
        rssHold = residentMiB();
        const uint64_t holdFrames = session->frameCount();
        const Clock::time_point holdStart = Clock::now();
        Clock::time_point next = holdStart;
        while (Clock::now() - holdStart < std::chrono::seconds(5)) {
            session->step();
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        const Clock::time_point end = Clock::now();
        rssEnd = residentMiB();
        stop = true;
        for (std::thread& t : pool)
            t.join();
        session->setBeforeFrame(nullptr);
        session->setAfterFrame(nullptr);
        holdFps = static_cast<double>(session->frameCount() - holdFrames) /
                  std::chrono::duration<double>(end - holdStart).count();
        holdP99 = percentileMs(steps, 99);
        holdWorst = percentileMs(steps, 100);
        callsPerS =
            static_cast<double>(calls.load()) / std::chrono::duration<double>(end - start).count();
        state.SetLabel("held " + session->sceneName());
        install.end();
    }
    state.counters["tour_s"] = tourWall;
    state.counters["tour_worst_frame_ms"] = tourWorst;
    state.counters["hold_fps"] = holdFps;
    state.counters["hold_p99_frame_ms"] = holdP99;
    state.counters["hold_worst_frame_ms"] = holdWorst;
    state.counters["calls_per_s"] = callsPerS;
    state.counters["rss_start_MiB"] = rssStart;
    state.counters["rss_hold_MiB"] = rssHold;
    state.counters["rss_end_MiB"] = rssEnd;
    state.counters["merged"] =
        static_cast<double>(CallbackQueue::instance().merged() - mergedBefore);
    state.counters["dropped"] =
        static_cast<double>(CallbackQueue::instance().dropped() - droppedBefore);
}

}  // namespace

// Args: the flooding threads (0: the same play without a flood, for comparison); 1 plays the
// README tour first, 0 only holds the title screen for the 5 s.
BENCHMARK(BM_CallbackFlood)
    ->ArgNames({"threads", "tour"})
    ->Args({0, 1})
    ->Args({8, 1})
    ->Args({8, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
