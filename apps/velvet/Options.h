// The runner's command line: mode, folders, seed, script and the simulated phone's answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velvet {

// How the simulated host answers a full-screen ad request.
enum class AdAnswer {
    Reward,  // the ad shows for 2 s, then the reward is reported
    Fail,    // the ad shows for 2 s, then its failure is reported
    None,    // no ad is available: nothing shows and nothing is reported
};

struct Options {
    bool headless = false;            // --headless (also chosen when there is no display)
    int windowHeight = 0;             // --window-height N; 0: 900, or less to fit the display
    std::string dataDir;              // --data-dir DIR; empty: the per-user folder
    std::string assetDir;             // --assets DIR; empty: the generated art set
    uint64_t seed = 1;                // --seed N
    std::string script;               // --script FILE, "-" for standard input; empty: none
    AdAnswer ads = AdAnswer::Reward;  // --ads reward|fail|none
    float bannerHeight = 0;           // --banner HEIGHT (pixels of the 1136-pixel frame)
    bool verbose = false;             // --verbose: debug log lines too
    bool drawEveryFrame = false;      // --draw-every-frame: headless, draw frames nobody reads
    bool probeDisplay = false;        // --probe-display: only whether a display can be reached
    bool help = false;                // --help
};

struct ParsedOptions {
    Options options;
    std::string error;  // non-empty: what is wrong with the command line
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
// The usage lines (also printed after a bad option).
const char* usageText();
// --help: the usage, every option with its meaning and default, and the script commands.
std::string helpText();

// The default writable folder: $XDG_DATA_HOME/velvet-pageant, else
// ~/.local/share/velvet-pageant, else ./velvet-data.
std::string defaultDataDir();
// The default asset folder: the build's generated art set.
std::string defaultAssetDir();

}  // namespace velvet
