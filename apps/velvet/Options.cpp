// Command-line parsing and the default folders.
#include "apps/velvet/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace velvet {

namespace {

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
           "              [--banner HEIGHT] [--verbose] [--draw-every-frame]\n"
           "Plays Velvet Pageant in a window (mouse = finger, Esc / Backspace = back, F12 =\n"
           "screenshot) or headless on a virtual clock, driven by an automation script.\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
            if (!parseNumber(v, o.windowHeight) || o.windowHeight < 100 || o.windowHeight > 8192) {
                parsed.error = "--window-height wants a whole number of pixels from 100 to 8192";
                break;
            }
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir))
                break;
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
    return VELVET_DEFAULT_ASSETS;
#else
    return "assets";
#endif
}

}  // namespace velvet
