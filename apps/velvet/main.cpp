// The velvet runner's entry point: options, the choice of window or headless, the script, and
// play in the window once the script is done.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/velvet/Options.h"
#include "apps/velvet/ScriptRunner.h"
#include "apps/velvet/Session.h"
#include "apps/velvet/WindowLoop.h"
#include "engine/base/Log.h"
#include "engine/render/WindowSurface.h"
#include "tools/artgen/Manifest.h"

namespace {

namespace fs = std::filesystem;

// Turns the command line into one run of the game and an exit status. main() deals with bad
// options and help, then run() settles window or headless, checks the folders, reads the whole
// script and only then creates the Session. A script runs first, and play in the window follows if
// it succeeded without quitting. Status 2 marks bad options or input found before the session
// starts, 1 a failed display probe or a session that cannot be set up; otherwise the script's own
// result is returned, or 0 without one.
bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

// Empty when a window can be opened, else why not: no display named, or one that cannot be
// reached (SDL would otherwise fall back to an invisible offscreen window).
std::string displayProblem() {
    if (!hasDisplay())
        return "no display";
    std::string why;
    if (!ve::WindowSurface::displayReachable(why))
        return "the display cannot be reached (" + why + ")";
    return {};
}

// Checks the asset folder against the art set's manifest: an error (a missing folder, or one
// holding none of the set) stops the run; a partial set is a warning naming what is missing.
std::string assetProblem(const std::string& dir, std::string& warning) {
    std::error_code ec;
    if (!fs::exists(dir, ec))
        return "the asset folder " + dir + " does not exist";
    if (!fs::is_directory(dir, ec))
        return "the asset folder " + dir + " is not a folder";
    const auto& manifest = vp::assets::manifest();
    std::vector<std::string> missing;
    // The error_code overload does not throw: an entry that cannot be examined, or that is a
    // folder, counts as missing.
    for (const vp::assets::AssetEntry& e : manifest)
        if (!fs::is_regular_file(fs::path(dir) / e.name, ec))
            missing.push_back(e.name);
    if (missing.empty())
        return {};
    std::string names;
    // Names at most three files: with five missing the text reads "a, b, c, ...", with two just
    // "a, b".
    for (size_t i = 0; i < missing.size() && i < 3; ++i)
        names += (i ? ", " : "") + missing[i];
    if (missing.size() > 3)
        names += ", ...";
    const std::string count = std::to_string(manifest.size());
    // With a manifest of 40 files, 40 missing is an error and 39 missing only a warning. An empty
    // manifest has already returned above, as nothing is missing from it.
    if (missing.size() == manifest.size())
        return "the asset folder " + dir + " holds none of the art set's " + count + " files (" +
               names + "); the build writes them into build/assets";
    warning = "the asset folder " + dir + " lacks " + std::to_string(missing.size()) + " of the " +
              count + " files of the art set (" + names + ")";
    return {};
}

int run(const velvet::Options& options) {
    ve::Log::setMinLevel(options.verbose ? ve::LogLevel::Debug : ve::LogLevel::Info);

    // Answered before the script check below, so a probe needs no script and starts no session.
    if (options.probeDisplay) {
        const std::string problem = displayProblem();
        if (problem.empty())
            return 0;
        std::fprintf(stderr, "velvet: %s\n", problem.c_str());
        return 1;
    }

    bool window = !options.headless;
    if (window) {
        if (const std::string problem = displayProblem(); !problem.empty()) {
            std::fprintf(stderr, "velvet: %s; running headless\n", problem.c_str());
            window = false;
        }
    }
    // A headless run has no player, so a script is its only input. This also catches a run that
    // wanted a window and was switched to headless just above.
    if (!window && options.script.empty()) {
        std::fprintf(stderr, "velvet: headless needs a script (--script FILE, or - for stdin)\n");
        return 2;
    }

    // Folders first, then the script, so a wrong name stops before anything starts.
    const std::string dataDir =
        options.dataDir.empty() ? velvet::defaultDataDir() : options.dataDir;
    std::error_code ec;
    // A data folder that does not exist yet is accepted, because Session::setUp() creates it.
    if (fs::exists(dataDir, ec) && !fs::is_directory(dataDir, ec)) {
        std::fprintf(stderr, "velvet: the data folder %s is a file, not a folder\n",
                     dataDir.c_str());
        return 2;
    }
    const std::string assetDir =
        options.assetDir.empty() ? velvet::defaultAssetDir() : options.assetDir;
    std::string assetWarning;
    if (const std::string problem = assetProblem(assetDir, assetWarning); !problem.empty()) {
        std::fprintf(stderr, "velvet: %s\n", problem.c_str());
        return 2;
    }
    if (!assetWarning.empty())
        std::fprintf(stderr, "velvet: warning: %s\n", assetWarning.c_str());

    std::istringstream scriptText;
    // Stays null when no script was given; otherwise it points at scriptText, which lives until
    // run() returns.
    std::istream* script = nullptr;
    std::string source = options.script;
    if (!options.script.empty()) {
        // Descriptor 0 is standard input, which "-" keeps; a named script replaces it with its own
        // descriptor.
        int fd = 0;
        if (options.script == "-") {
            source = "stdin";
        } else {
            // A folder opens like a file on Linux and then reads as empty: refuse it here.
            if (fs::is_directory(options.script, ec)) {
                std::fprintf(stderr, "velvet: the script %s is a folder, not a file\n",
                             options.script.c_str());
                return 2;
            }
            fd = ::open(options.script.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                std::fprintf(stderr, "velvet: cannot read the script %s: %s\n",
                             options.script.c_str(), std::strerror(errno));
                return 2;
            }
        }
        std::string text;
        const std::string error = velvet::readScript(fd, text);
        // Closed before the error is looked at, so both outcomes release the file; standard input
        // is left open.
        if (fd != 0)
            ::close(fd);
        if (!error.empty()) {
            std::fprintf(stderr, "velvet: the script %s: %s\n", source.c_str(), error.c_str());
            return 2;
        }
        scriptText.str(std::move(text));
        script = &scriptText;
    }

    velvet::Session::Config config;
    config.window = window;
    config.windowHeight = options.windowHeight;
    config.dataDir = dataDir;
    config.assetDir = assetDir;
    config.seed = options.seed;
    config.ads = options.ads;
    config.bannerHeight = options.bannerHeight;
    config.drawEveryFrame = options.drawEveryFrame;

    std::string error;
    std::unique_ptr<velvet::Session> session = velvet::Session::create(config, error);
    // Any failed set-up gets this one retry, not just a window that would not open, but only with
    // a script, since headless play has no other input. The failed Session was destroyed inside
    // create(), so the one-session check lets the second attempt through. If that fails too, its
    // message replaces the first.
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
    // Made before the script runs, because the loop installs itself as the before-frame hook and
    // so handles the window's events during scripted frames too.
    if (window)
        loop = std::make_unique<velvet::WindowLoop>(*session);
    int status = 0;
    bool quit = false;
    if (script) {
        velvet::ScriptRunner runner(*session, std::cout, std::cerr);
        status = runner.run(*script, source);
        quit = runner.quit();
    }
    // Without a script status is 0 and quit is false, so play starts straight away. A failed
    // script, or one that quit, ends the run even with a window open.
    if (loop && status == 0 && !quit && !session->quitRequested())
        loop->play();
    // The loop holds a reference to the session, so it goes first.
    loop.reset();
    session.reset();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    velvet::ParsedOptions parsed = velvet::parseOptions(args);
    // Bad options print the usage to stderr and give 2; help that was asked for goes to stdout and
    // gives 0.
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
