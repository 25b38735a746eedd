// The monkey's command line: monkey [--seed N] [--events N] [--data-dir DIR] [--assets DIR]
// [--drawing] [--all-scenes] [--verbose] [--host-thread]. Exit status 0 when every rule held (and,
// with
// --all-scenes, every scene was reached), 1 when one broke, 2 for a wrong command line.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/monkey/Monkey.h"

namespace {

bool number(const char* text, uint64_t& out) {
    char* end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (!*text || *end)
        return false;
    out = v;
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: monkey [--seed N] [--events N] [--data-dir DIR] [--assets DIR] "
                 "[--drawing] [--all-scenes] [--verbose] [--host-thread]\n"
                 "  --seed N       the seed of every random draw (1)\n"
                 "  --events N     how many events to play (2000)\n"
                 "  --data-dir DIR the game's writable folder (a fresh temporary one)\n"
                 "  --assets DIR   the art set (the one the build generates)\n"
                 "  --drawing      draw with headless GL (off: faster)\n"
                 "  --all-scenes   fail unless every scene was reached\n"
                 "  --verbose      every event and log line on standard error\n"
                 "  --host-thread  host callbacks also from a thread of their own, overlapping\n"
                 "                 frames (not repeated exactly by the seed)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    monkey::Config config;
    config.assetDir = MONKEY_DEFAULT_ASSETS;
    bool allScenes = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        uint64_t n = 0;
        if (arg == "--seed" && value && number(value, n)) {
            config.seed = n;
            ++i;
        } else if (arg == "--events" && value && number(value, n) && n <= 100000000) {
            config.events = static_cast<int>(n);
            ++i;
        } else if (arg == "--data-dir" && value && *value) {
            config.dataDir = value;
            ++i;
        } else if (arg == "--assets" && value && *value) {
            config.assetDir = value;
            ++i;
        } else if (arg == "--drawing") {
            config.drawing = true;
        } else if (arg == "--all-scenes") {
            allScenes = true;
        } else if (arg == "--verbose") {
            config.verbose = true;
        } else if (arg == "--host-thread") {
            config.hostThread = true;
        } else {
            return usage();
        }
    }
    std::string temporary;
    if (config.dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "monkey-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "monkey: cannot make a temporary folder\n");
            return 2;
        }
        temporary = config.dataDir = pattern;
    }

    const monkey::Report report = monkey::run(config);

    std::printf("monkey seed %llu: %d events, %.0f s of game time, %d restarts\n",
                static_cast<unsigned long long>(config.seed), report.eventsRun, report.gameSeconds,
                report.restarts);
    if (config.hostThread)
        std::printf("host thread: %llu calls\n",
                    static_cast<unsigned long long>(report.hostThreadCalls));
    std::string reached, missed;
    for (const std::string& scene : monkey::everyScene()) {
        auto it = report.scenes.find(scene);
        if (it == report.scenes.end())
            missed += " " + scene;
        else
            reached += " " + scene + " x" + std::to_string(it->second);
    }
    std::printf("scenes reached:%s\n", reached.c_str());
    if (!missed.empty())
        std::printf("not reached:%s\n", missed.c_str());
    if (!temporary.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(temporary, ec);
    }
    if (!report.ok()) {
        std::printf("FAILED: %s\n", report.failure.c_str());
        return 1;
    }
    if (allScenes && !missed.empty()) {
        std::printf("FAILED: not every scene was reached\n");
        return 1;
    }
    return 0;
}
