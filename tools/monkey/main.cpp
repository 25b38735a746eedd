// The monkey's command line: monkey [--seed N] [--events N] [--data-dir DIR] [--assets DIR]
// [--drawing] [--all-scenes] [--verbose] [--host-thread] [--help]. Exit status 0 when every rule
// held (and, with --all-scenes, every scene was reached), 1 when one broke, 2 for a wrong command
// line.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "tools/cli/CommandLine.h"
#include "tools/monkey/Monkey.h"

namespace {

// The value in brackets after an option is its default. It is plain text, so a changed default in
// Config must be changed here by hand as well.
const char* kUsage =
    "usage: monkey [--seed N] [--events N] [--data-dir DIR] [--assets DIR] [--drawing]\n"
    "              [--all-scenes] [--verbose] [--host-thread]\n"
    "  --seed N       the seed of every random draw, 0 to 2^64 - 1 (1)\n"
    "  --events N     how many events to play, 0 to 100000000 (2000)\n"
    "  --data-dir DIR the game's writable folder (a fresh temporary one)\n"
    "  --assets DIR   the art set (the one the build generates)\n"
    "  --drawing      draw with headless GL (off: faster)\n"
    "  --all-scenes   fail unless every scene was reached\n"
    "  --verbose      every event and log line on standard error\n"
    "  --host-thread  host callbacks also from a thread of their own, overlapping\n"
    "                 frames (not repeated exactly by the seed)\n"
    "Options take their value as --opt VALUE or --opt=VALUE.\n";

}  // namespace

int main(int argc, char** argv) {
    monkey::Config config;
    // Set before the options are bound, so that --assets replaces it and a command line without
    // that option keeps it.
    config.assetDir = MONKEY_DEFAULT_ASSETS;
    bool allScenes = false;
    bool help = false;
    vp::cli::CommandLine line("monkey");
    line.number("seed", config.seed, 0, std::numeric_limits<uint64_t>::max());
    line.number("events", config.events, 0, 100000000);
    line.text("data-dir", config.dataDir, "a folder");
    line.text("assets", config.assetDir, "a folder");
    line.flag("drawing", config.drawing);
    line.flag("all-scenes", allScenes);
    line.flag("verbose", config.verbose);
    line.flag("host-thread", config.hostThread);
    line.flag("help", help);
    // The calls above only tie options to variables; the values arrive here, so every option must
    // be registered before this. An error ends the run even when --help was also given, because
    // help is looked at afterwards.
    if (const std::string error = line.parse(argc, argv); !error.empty()) {
        std::fprintf(stderr, "monkey: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::string temporary;
    if (config.dataDir.empty()) {
        // mkdtemp overwrites the six X characters in place with a unique ending, hence the
        // modifiable string and data().
        std::string pattern = (std::filesystem::temp_directory_path() / "monkey-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "monkey: cannot make a temporary folder\n");
            return 2;
        }
        // A non-empty temporary marks the folder as made here. With --data-dir it stays empty, so
        // the cleanup below leaves the caller's folder alone.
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
    // Walking the expected scenes instead of the report's map also finds those never entered. With
    // A and B expected and only A entered, three times, this prints "scenes reached: A x3" and
    // "not reached: B"; a scene in the report but not expected is not listed.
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
    // Comes before the failure returns, so a failed run removes its folder too. With the error
    // code overload, a failed removal neither throws nor alters the exit status.
    if (!temporary.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(temporary, ec);
    }
    // A broken rule is reported ahead of missed scenes, since a run that stopped early may have
    // missed scenes for that reason alone.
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
