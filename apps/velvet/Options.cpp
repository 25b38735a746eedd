// Command-line parsing and the default folders.
#include "apps/velvet/Options.h"

#include <cstdlib>
#include <limits>

#include "apps/velvet/Script.h"
#include "tools/cli/CommandLine.h"

namespace velvet {

// Turns the command line into Options and supplies the help texts and default folders that go with
// it. parseOptions ties each option to the variable it fills, parses once and returns any error as
// text beside the values instead of exiting. A folder not given stays empty there; defaultDataDir
// and defaultAssetDir are separate calls, so the parsed result still shows whether the user chose
// one.
const char* usageText() {
    return "usage: velvet [--headless] [--window-height N] [--data-dir DIR] [--assets DIR]\n"
           "              [--seed N] [--script FILE|-] [--ads reward|fail|none]\n"
           "              [--banner HEIGHT] [--verbose] [--draw-every-frame]\n"
           "              [--probe-display] [--help]\n"
           "Options take their value as --opt VALUE or --opt=VALUE.\n";
}

// The ranges and defaults in this text are written by hand, so a change to a limit in parseOptions
// or to a default in Options has to be repeated here, such as the 100 to 8192 of --window-height.
std::string helpText() {
    std::string text = usageText();
    text +=
        "Plays Velvet Pageant in a window (mouse = finger, Esc / Backspace = back, F12 =\n"
        "screenshot) or headless on a virtual clock, driven by an automation script.\n"
        "\n"
        "Options (default in brackets):\n"
        "  --headless          draw off-screen; needs --script [when there is no display]\n"
        "  --window-height N   window height in pixels, 100 to 8192, no taller than the\n"
        "                      display allows [900, or less to fit the display]\n"
        "  --data-dir DIR      the game's writable folder: saved progress, pictures\n"
        "                      [$XDG_DATA_HOME/velvet-pageant, else\n"
        "                      ~/.local/share/velvet-pageant]\n"
        "  --assets DIR        the art set [the one the build generates]\n"
        "  --seed N            the seed of every random draw, so a run repeats, 0 to\n"
        "                      2^64 - 1 [1]\n"
        "  --script FILE|-     run an automation script (- reads standard input); in a\n"
        "                      window, play goes on after it unless it ends with quit\n"
        "                      [none]\n"
        "  --ads reward|fail|none\n"
        "                      how the simulated phone answers full-screen ads: an\n"
        "                      overlay for 2 s, then the reward or the failure; none:\n"
        "                      the failure at once [reward]\n"
        "  --banner HEIGHT     the simulated AdMob banner's height in pixels of the\n"
        "                      1136-pixel frame, 0 to 1135, reported once loaded\n"
        "                      [0: no banner]\n"
        "  --verbose           debug log lines too [off]\n"
        "  --draw-every-frame  headless: draw every frame, also those nobody reads [off:\n"
        "                      only the frames a screenshot or a capture needs]\n"
        "  --probe-display     only say whether a display can be reached: exit 0 when\n"
        "                      it can, else 1 with one line saying why\n"
        "  --help              this text\n"
        "\n"
        "Script commands (one a line, # starts a comment; points are design points,\n"
        "origin bottom-left; a malformed line exits with 2, a failed expect-scene with\n"
        "1):\n";
    // The command list comes from the script side, so it is not kept a second time here.
    text += scriptCommandsHelp();
    return text;
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    // The parser fills the result's own fields through this reference, so an option that is not
    // given keeps the initial value from Options.
    Options& o = parsed.options;
    int ads = 0;
    vp::cli::CommandLine line("velvet");
    line.flag("headless", o.headless);
    line.flag("verbose", o.verbose);
    line.flag("draw-every-frame", o.drawEveryFrame);
    line.flag("help", o.help);
    line.flag("probe-display", o.probeDisplay);
    // The range starts at 100, which leaves the initial 0 free to mean that no height was given.
    line.number("window-height", o.windowHeight, 100, 8192, " of pixels");
    line.text("data-dir", o.dataDir, "a folder");
    line.text("assets", o.assetDir, "a folder");
    line.number("seed", o.seed, 0, std::numeric_limits<uint64_t>::max());
    line.text("script", o.script, "a file or -");
    // The choice is stored as its position in this list, and the mapping after the parse relies on
    // that order: fail is 1 and becomes AdAnswer::Fail. Reordering the words means changing the
    // mapping too.
    line.choice("ads", ads, {"reward", "fail", "none"});
    line.real("banner", o.bannerHeight, 0, 1136, "a height in pixels from 0 to 1135");
    // The options are returned even when this is non-empty, so a caller has to look at the error
    // before using them.
    parsed.error = line.parse(args);
    // ads starts at 0, so leaving out --ads gives Reward, the same default as in Options.
    o.ads = ads == 0 ? AdAnswer::Reward : ads == 1 ? AdAnswer::Fail : AdAnswer::None;
    return parsed;
}

// A variable that is set but empty counts as unset, otherwise the path would start at the root
// folder. With XDG_DATA_HOME=/data the result is /data/velvet-pageant. It carries no trailing
// slash, and the folder is not created here.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg)
        return std::string(xdg) + "/velvet-pageant";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.local/share/velvet-pageant";
    // With neither variable usable the folder is relative, so it depends on where the program was
    // started.
    return "velvet-data";
}

std::string defaultAssetDir() {
#ifdef VELVET_DEFAULT_ASSETS
    // The build may define this macro, which must expand to something a string can be made from.
    // Without it the folder is looked up relative to the current one.
    return VELVET_DEFAULT_ASSETS;
#else
    return "assets";
#endif
}

}  // namespace velvet
