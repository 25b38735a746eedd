// The velvet runner's entry point: options, the choice of window or headless, the script, and
// play in the window once the script is done.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "apps/velvet/Options.h"
#include "apps/velvet/ScriptRunner.h"
#include "apps/velvet/Session.h"
#include "apps/velvet/WindowLoop.h"
#include "engine/base/Log.h"

namespace {

// Runs the program from command line to exit status: options are parsed, the script is opened, a
// session is created, the script plays, and a window then stays open for the player. Status 2
// means unusable options or script, 1 that no session could be made; otherwise the script runner's
// status is returned, or 0 without a script.
bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

int run(const velvet::Options& options) {
    ve::Log::setMinLevel(options.verbose ? ve::LogLevel::Debug : ve::LogLevel::Info);

    bool window = !options.headless;
    if (window && !hasDisplay()) {
        std::fprintf(stderr, "velvet: no display; running headless\n");
        window = false;
    }
    // Tested after the display check, so a window request that fell back to headless is refused
    // too when there is no script to drive it.
    if (!window && options.script.empty()) {
        std::fprintf(stderr, "velvet: headless needs a script (--script FILE, or - for stdin)\n");
        return 2;
    }

    // The script is opened first, so a wrong name stops before anything starts.
    std::ifstream file;
    // Stays null without a script, which later decides both the headless retry and whether a
    // runner is made. It owns nothing: it points at std::cin or at the file stream above, which
    // lives until the function returns.
    std::istream* script = nullptr;
    std::string source = options.script;
    if (options.script == "-") {
        script = &std::cin;
        source = "stdin";
    } else if (!options.script.empty()) {
        // A folder opens like a file on Linux and then reads as empty: refuse it here.
        std::error_code ec;
        // With the error code this doesn't throw; a path that can't be examined counts as no
        // folder and is left to the open below to report.
        if (std::filesystem::is_directory(options.script, ec)) {
            std::fprintf(stderr, "velvet: the script %s is a folder, not a file\n",
                         options.script.c_str());
            return 2;
        }
        file.open(options.script);
        if (!file) {
            std::fprintf(stderr, "velvet: cannot read the script %s\n", options.script.c_str());
            return 2;
        }
        script = &file;
    }

    velvet::Session::Config config;
    config.window = window;
    config.windowHeight = options.windowHeight;
    config.dataDir = options.dataDir.empty() ? velvet::defaultDataDir() : options.dataDir;
    config.assetDir = options.assetDir.empty() ? velvet::defaultAssetDir() : options.assetDir;
    config.seed = options.seed;
    config.ads = options.ads;
    config.bannerHeight = options.bannerHeight;
    config.drawEveryFrame = options.drawEveryFrame;

    std::string error;
    std::unique_ptr<velvet::Session> session = velvet::Session::create(config, error);
    // Only a script makes the retry worthwhile, since a headless session has no player. The second
    // attempt has its own error, reported below if it fails as well.
    if (!session && window && script) {
        std::fprintf(stderr, "velvet: %s; running the script headless\n", error.c_str());
        config.window = false;
        window = false;
        session = velvet::Session::create(config, error);
    }
    if (!session) {
        std::fprintf(stderr, "velvet: %s\n", error.c_str());
        return 1;
    }

    std::unique_ptr<velvet::WindowLoop> loop;
    // Made before the script runs, so scripted frames are paced and the window can be closed
    // meanwhile; player input stays off until play().
    if (window)
        loop = std::make_unique<velvet::WindowLoop>(*session);
    int status = 0;
    bool quit = false;
    if (script) {
        velvet::ScriptRunner runner(*session, std::cout, std::cerr);
        status = runner.run(*script, source);
        quit = runner.quit();
    }
    // A failed script, or one that quit, ends the program with its status instead of handing over
    // to the player.
    if (loop && status == 0 && !quit && !session->quitRequested())
        loop->play();
    // The loop goes first because its destructor still calls the session.
    loop.reset();
    session.reset();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    velvet::ParsedOptions parsed = velvet::parseOptions(args);
    // Checked before help, so a bad option beside a help request still gives the error and status
    // 2.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "velvet: %s\n%s", parsed.error.c_str(), velvet::usageText());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(velvet::helpText().c_str(), stdout);
        return 0;
    }
    return run(parsed.options);
}
