// A kill during play: the runner taps the title's sound switch again and again (each tap saves
// the music and sound pair) and saves a numbered key after each tap, and is killed at a random
// moment. The store it leaves holds every key saved before the kill, and the pair is never
// split. Rounds and seed come from VE_KILL_ROUNDS and VE_KILL_SEED.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/KeyValueStore.h"
#include "game/app/SavedKeys.h"
#include "tests/game/runner/RunVelvet.h"
#include "tests/support/KillRuns.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTaps = 1000;

std::string probeKey(int i) {
    return "Kill_Probe_" + std::to_string(i);
}

// The script: to the title, then taps on the sound switch (past its 0.4 s busy time before the
// next), each followed by a saved numbered key and a marker line once both are flushed.
std::string script() {
    std::string s = "wait 3.3\n";
    for (int i = 0; i < kTaps; ++i)
        s += "tap 477 260\nwait 0.45\nset " + probeKey(i) + " int 1\nscene\n";
    return s;
}

struct KilledRun {
    int markers = 0;  // taps known handled before the kill
    bool killed = false;
};

// Starts velvet on `dataDir` and kills it `afterMs` milliseconds after its marker line number
// `afterMarkers` (well before the script's end).
KilledRun runAndKill(const std::string& dataDir, int afterMarkers, int afterMs) {
    KilledRun run;
    const runner_test::VelvetChild child = runner_test::startVelvet(
        {"--headless", "--data-dir", dataDir, "--seed", "1", "--script", "-"}, {"VE_DRAWING=off"},
        /*discardErr=*/true);
    if (child.pid < 0)
        return run;
    const std::string text = script();
    // The script is small enough for the pipe's buffer, or written while velvet reads it.
    size_t written = 0;
    Clock::time_point deadline = Clock::time_point::max();
    std::string pending;
    auto count = [&](const char* data, ssize_t n) {
        pending.append(data, static_cast<size_t>(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            if (pending.compare(0, 6, "scene ") == 0) {
                if (++run.markers == afterMarkers)
                    deadline = Clock::now() + std::chrono::milliseconds(afterMs);
            }
            pending.erase(0, nl + 1);
        }
    };
    pollfd fds[2] = {{child.in, POLLOUT, 0}, {child.out, POLLIN, 0}};
    bool outOpen = true;
    while (outOpen && Clock::now() < deadline) {
        if (poll(fds, 2, 20) < 0)
            break;
        if (fds[0].fd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = write(child.in, text.data() + written, text.size() - written);
            if (n > 0)
                written += static_cast<size_t>(n);
            if (n <= 0 || written == text.size()) {
                close(child.in);
                fds[0].fd = -1;
            }
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[4096];
            ssize_t n = read(child.out, buffer, sizeof buffer);
            if (n <= 0)
                outOpen = false;
            else
                count(buffer, n);
        }
    }
    run.killed = ::kill(child.pid, SIGKILL) == 0;
    int status = 0;
    waitpid(child.pid, &status, 0);
    run.killed = run.killed && WIFSIGNALED(status);
    // Lines written before the kill still count: their taps were handled.
    char buffer[4096];
    for (ssize_t n; (n = read(child.out, buffer, sizeof buffer)) > 0;)
        count(buffer, n);
    if (fds[0].fd >= 0)
        close(child.in);
    close(child.out);
    return run;
}

TEST(KillDuringPlay, EverySavedSwitchSurvivesAndThePairNeverSplits) {
    const uint64_t seed = ve::test::killSeed(3);
    const int rounds = ve::test::killRounds(5);
    SCOPED_TRACE("VE_KILL_SEED=" + std::to_string(seed));
    std::mt19937 random(static_cast<uint32_t>(seed));
    const fs::path base = fs::temp_directory_path() / ("velvet-kill-" + std::to_string(getpid()));
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path data = base / std::to_string(round);
        fs::create_directories(data);
        const int afterMarkers = std::uniform_int_distribution<int>(1, 300)(random);
        const int afterMs = std::uniform_int_distribution<int>(0, 5)(random);
        KilledRun run = runAndKill(data.string(), afterMarkers, afterMs);
        ASSERT_TRUE(run.killed) << "velvet ended before the kill";
        ASSERT_GE(run.markers, 1);

        ve::KeyValueStore store;
        ASSERT_TRUE(store.open((data / ve::KeyValueStore::kDefaultFileName).string()));
        EXPECT_FALSE(store.recoveredFromDamage());
        const bool music = store.getBoolForKey(saved_keys::kMusicOn);
        const bool sound = store.getBoolForKey(saved_keys::kSoundOn);
        EXPECT_EQ(music, sound) << "the pair was split by the kill";
        // Every key saved before a marker was printed is on disk.
        int saved = 0;
        while (saved < kTaps && store.getIntegerForKey(probeKey(saved)) == 1)
            ++saved;
        EXPECT_GE(saved, run.markers) << "a saved key was lost";
        EXPECT_LE(saved, run.markers + 1);
        EXPECT_EQ(store.getIntegerForKey(saved_keys::phaseDone(1)), 1)
            << "the first launch's defaults are whole";
    }
    std::error_code ec;
    fs::remove_all(base, ec);
}

}  // namespace
