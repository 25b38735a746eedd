// Command-line parsing and the default folders.
#include "apps/velvet/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "apps/velvet/Script.h"

namespace velvet {

namespace {

// Accepts the text only if the number uses all of it: "12x" stops at the x and fails, as do a
// leading space or plus sign. The parse ignores the locale. After a failure `out` may already hold
// the leading number, so callers must go by the result.
template <typename T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

const char* usageText() {
    return "usage: velvet [--headless] [--window-height N] [--data-dir DIR] [--assets DIR]\n"
           "              [--seed N] [--script FILE|-] [--ads reward|fail|none]\n"
           "              [--banner HEIGHT] [--verbose] [--draw-every-frame] [--help]\n";
}

// The ranges and defaults in this text are typed by hand. A change to the checks in parseOptions,
// to kDefaultWindowHeight or to the ad overlay's time has to be repeated here. The script commands
// come from the script code instead.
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
        "  --seed N            the seed of every random draw, so a run repeats [1]\n"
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
        "  --help              this text\n"
        "\n"
        "Script commands (one a line, # starts a comment; points are design points,\n"
        "origin bottom-left; a malformed line exits with 2, a failed expect-scene with\n"
        "1):\n";
    text += scriptCommandsHelp();
    return text;
}

// Reads left to right and stops at the first mistake, so `error` describes that one and `options`
// keeps what was read before it. A repeated option takes its last value. --help does not end the
// loop, so a bad option after it is still reported. Folders not given stay empty here; the default
// functions below are not called.
ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as it stands, even one that starts with a dash, which is how "-"
        // reaches --script. Advancing i keeps the loop from reading the value as an option. On
        // failure the error is already set, and the caller only has to break.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                parsed.error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--draw-every-frame") {
            o.drawEveryFrame = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--window-height") {
            if (!value(v))
                break;
            // The lower bound also refuses 0, which stays reserved for "not given" and makes
            // fitWindowHeight use its default.
            if (!parseNumber(v, o.windowHeight) || o.windowHeight < 100 || o.windowHeight > 8192) {
                parsed.error = "--window-height wants a whole number of pixels from 100 to 8192";
                break;
            }
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir))
                break;
            // An empty value, as from an unset shell variable in quotes, is refused because an
            // empty folder in Options means the option was not given. The same holds for --assets
            // and --script.
            if (o.dataDir.empty()) {
                parsed.error = "--data-dir wants a folder";
                break;
            }
        } else if (arg == "--assets") {
            if (!value(o.assetDir))
                break;
            if (o.assetDir.empty()) {
                parsed.error = "--assets wants a folder";
                break;
            }
        } else if (arg == "--seed") {
            if (!value(v))
                break;
            // The seed is unsigned 64-bit and read as decimal: 0 is accepted, while -1, 1.5 and
            // 0x10 fail.
            if (!parseNumber(v, o.seed)) {
                parsed.error = "--seed wants a whole number";
                break;
            }
        } else if (arg == "--script") {
            if (!value(o.script))
                break;
            if (o.script.empty()) {
                parsed.error = "--script wants a file or -";
                break;
            }
        } else if (arg == "--ads") {
            if (!value(v))
                break;
            if (v == "reward") {
                o.ads = AdAnswer::Reward;
            } else if (v == "fail") {
                o.ads = AdAnswer::Fail;
            } else if (v == "none") {
                o.ads = AdAnswer::None;
            } else {
                parsed.error = "--ads wants reward, fail or none";
                break;
            }
        } else if (arg == "--banner") {
            if (!value(v))
                break;
            // The float parse accepts "nan", which would pass both range comparisons because each
            // is false for it, so finiteness is tested separately. The upper bound keeps the
            // banner shorter than the 1136-pixel frame.
            if (!parseNumber(v, o.bannerHeight) || !std::isfinite(o.bannerHeight) ||
                o.bannerHeight < 0 || o.bannerHeight >= 1136) {
                parsed.error = "--banner wants a height in pixels from 0 to 1135";
                break;
            }
        } else {
            parsed.error = "unknown option " + arg;
            break;
        }
    }
    return parsed;
}

// A variable that is set but empty counts as unset; otherwise the folder would end up at the root
// of the file system. With only HOME=/srv/u the result is /srv/u/.local/share/velvet-pageant. The
// last resort is relative to the working directory. No result ends in a slash, which
// DesktopHost::Config::dataDir requires.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg)
        return std::string(xdg) + "/velvet-pageant";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.local/share/velvet-pageant";
    return "velvet-data";
}

std::string defaultAssetDir() {
#ifdef VELVET_DEFAULT_ASSETS
    // The build has to define this macro as a quoted string, since it is returned as a
    // std::string. Without it the folder is looked up from the working directory.
    return VELVET_DEFAULT_ASSETS;
#else
    return "assets";
#endif
}

}  // namespace velvet
