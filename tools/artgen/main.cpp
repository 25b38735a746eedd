// artgen: writes the whole art set of the manifest into one folder, on several threads, with
// the same bytes on every run, the full-figure layers trimmed to their content. Usage:
// artgen OUTDIR [--jobs N] [--contact-sheet] [--untrimmed] [--only GLOB]; the threads follow the
// build's parallelism unless --jobs says
#include <fnmatch.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "tools/artgen/Audio.h"
#include "tools/artgen/Canvas.h"
#include "tools/artgen/ContactSheet.h"
#include "tools/artgen/Manifest.h"
#include "tools/artgen/Particles.h"
#include "tools/artgen/Pictures.h"
#include "tools/cli/CommandLine.h"

namespace fs = std::filesystem;
using vp::assets::AssetEntry;
using vp::assets::AssetKind;

namespace {

// Name of the file that marks an output folder as this tool's own. Only a folder that already
// holds it, or that was empty at the start, counts as such, and only there may removeStale()
// delete anything.
constexpr const char* kMarker = ".artgen-set";

struct Options {
    std::string outDir;
    // 0 stands for no --jobs; main() then asks defaultJobs().
    int jobs = 0;
    bool contactSheet = false;
    bool untrimmed = false;  // every image at its full size (to compare trimmed files against)
    // Shell patterns for asset names. An empty list selects the whole manifest; a non-empty one
    // also keeps main() from clearing stale files.
    std::vector<std::string> only;
};

const char* kUsage =
    "usage: artgen OUTDIR [--jobs N] [--contact-sheet] [--untrimmed] [--only GLOB]...\n"
    "  writes every asset of the manifest into OUTDIR (or those matching GLOB);\n"
    "  --jobs N        threads, 1 to 64 (the build's parallelism: CMAKE_BUILD_PARALLEL_LEVEL,\n"
    "                  else the CPUs this process may run on)\n"
    "  --contact-sheet also the contact sheets beside OUTDIR\n"
    "  --untrimmed     the full-figure layers at their full size\n"
    "Options take their value as --opt VALUE or --opt=VALUE.\n";

// Fills `o` from the command line. Once the help flag is set the process exits with 0 before the
// error text is looked at, so help wins over a bad argument. On false the reason and usage are
// already printed, and main() returns 2.
bool parse(int argc, char** argv, Options& o) {
    bool help = false;
    vp::cli::CommandLine line("artgen");
    line.positional("OUTDIR", o.outDir);
    line.number("jobs", o.jobs, 1, 64);
    line.flag("contact-sheet", o.contactSheet);
    line.flag("untrimmed", o.untrimmed);
    line.texts("only", o.only, "a file name pattern");
    line.flag("help", help);
    std::string error = line.parse(argc, argv);
    if (help) {
        std::fputs(kUsage, stdout);
        std::exit(0);
    }
    if (!error.empty()) {
        std::fprintf(stderr, "artgen: %s\n%s", error.c_str(), kUsage);
        return false;
    }
    return true;
}

// The threads to use without --jobs: the build's parallelism where it says one
// (CMAKE_BUILD_PARALLEL_LEVEL, what `cmake --build` uses without -j), else the CPUs this process
// may run on (so `taskset` and a CI machine's cores are followed, not the whole machine's).
int defaultJobs() {
    // An empty, non-numeric, zero or negative value falls through to the CPU count, since atoi
    // gives 0 for text such as "abc".
    if (const char* level = std::getenv("CMAKE_BUILD_PARALLEL_LEVEL"); level && *level) {
        const int n = std::atoi(level);
        if (n > 0)
            return n;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    // hardware_concurrency() may return 0 when the count is unknown, hence the lower bound of 1.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Draws one image and writes it to `path`; returns an empty string on success, else the reason.
// The canvas is local to the call, so threads never share a surface. Trimmed layers are encoded in
// memory first, where an empty result means the encoding failed.
std::string imageBytesFor(const AssetEntry& e, const std::string& path, bool untrimmed) {
    artgen::Canvas canvas(e.width, e.height);
    artgen::drawImage(canvas.cr(), e);
    if (untrimmed || !vp::assets::isTrimmedLayer(e)) {
        return artgen::writePng(canvas.surface(), path);
    }
    const std::vector<unsigned char> bytes = artgen::encodeTrimmedPng(canvas.surface());
    if (bytes.empty()) {
        return "PNG encoding failed for " + path;
    }
    return artgen::writeFileAtomic(path, bytes);
}

// Draws the particle texture afresh from its manifest entry instead of reading the PNG from the
// folder. The plist therefore doesn't depend on which thread finishes first, nor on --only having
// selected that PNG. An unknown name gives an empty vector.
std::vector<unsigned char> textureFor(vp::assets::ParticleTex t) {
    const std::string name = vp::assets::particleTextureName(t);
    const AssetEntry* e = vp::assets::findAsset(name);
    if (!e) {
        return {};
    }
    artgen::Canvas canvas(e->width, e->height);
    artgen::drawImage(canvas.cr(), *e);
    return artgen::encodePng(canvas.surface());
}

// A file that cannot be opened gives an empty vector, just like an empty file; generate() reports
// both as unreadable.
std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)),
                                      std::istreambuf_iterator<char>());
}

// Makes one asset; an empty string on success, else the reason.
std::string generate(const AssetEntry& e, const std::string& dir, const Options& o) {
    const std::string path = dir + "/" + e.name;
    switch (e.kind) {
        case AssetKind::Image:
            return imageBytesFor(e, path, o.untrimmed);
        case AssetKind::Particle: {
            // What `a` means depends on the kind: here an Emitter, for sounds an Sfx, for fonts
            // the choice of face.
            const auto em = static_cast<vp::assets::Emitter>(e.a);
            const std::string text =
                artgen::particlePlist(em, textureFor(artgen::particleTextureOf(em)));
            return artgen::writeFileAtomic(path, {text.begin(), text.end()});
        }
        case AssetKind::Sound: {
            const auto samples = artgen::synthesize(static_cast<vp::assets::Sfx>(e.a), dir);
            const auto mp3 = artgen::encodeMp3(samples);
            if (mp3.empty()) {
                return "MP3 encoding failed for " + e.name;
            }
            return artgen::writeFileAtomic(path, mp3);
        }
        // The font file is copied byte for byte. An `a` of 0 takes Playful, any other value Bold.
        case AssetKind::Font: {
            const std::string src =
                artgen::fontPath(e.a == 0 ? artgen::Font::Playful : artgen::Font::Bold);
            const auto bytes = readFile(src);
            if (bytes.empty()) {
                return "cannot read font " + src;
            }
            return artgen::writeFileAtomic(path, bytes);
        }
    }
    return "unknown kind";
}

// One matching pattern is enough. A pattern has to match the whole name, so "*.mp3" selects the
// names ending that way while "mp3" alone would not.
bool selected(const AssetEntry& e, const Options& o) {
    if (o.only.empty()) {
        return true;
    }
    for (const auto& g : o.only) {
        if (fnmatch(g.c_str(), e.name.c_str(), 0) == 0) {
            return true;
        }
    }
    return false;
}

// Removes files of earlier manifests from a folder this tool made.
void removeStale(const std::string& dir) {
    // Holds the whole manifest, not just the entries selected for this run.
    std::unordered_set<std::string> known;
    for (const auto& e : vp::assets::manifest()) {
        known.insert(e.name);
    }
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(dir, ec)) {
        const std::string name = f.path().filename().string();
        const std::string ext = f.path().extension().string();
        // Files with other extensions are left alone. The marker survives too: its only dot is the
        // leading one, so its extension is empty.
        const bool ours = ext == ".png" || ext == ".plist" || ext == ".mp3" || ext == ".ttf" ||
                          ext == ".tmp" || ext == ".wav";
        if (f.is_regular_file() && ours && !known.count(name)) {
            fs::remove(f.path(), ec);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) {
        return 2;
    }
    const auto t0 = std::chrono::steady_clock::now();
    std::error_code ec;
    fs::create_directories(opt.outDir, ec);
    // This test decides, not `ec`, so a folder that already exists passes.
    if (!fs::is_directory(opt.outDir)) {
        std::fprintf(stderr, "artgen: cannot create %s\n", opt.outDir.c_str());
        return 1;
    }
    // Must be settled before anything is written, because a new folder is recognised by being
    // empty. If the emptiness check fails it yields false, and the folder is treated as someone
    // else's.
    const bool ownFolder =
        fs::exists(fs::path(opt.outDir) / kMarker) || fs::is_empty(opt.outDir, ec);
    if (ownFolder) {
        std::ofstream(fs::path(opt.outDir) / kMarker) << "written by artgen\n";
    }
    // Runs before the threads start; shutdownFonts() follows only after they have been joined.
    if (!artgen::initFonts()) {
        std::fprintf(stderr, "artgen: no usable font file found\n");
        return 1;
    }

    // Holds pointers into the manifest, so its entries must stay in place until the end of the
    // run.
    std::vector<const AssetEntry*> work;
    for (const auto& e : vp::assets::manifest()) {
        if (selected(e, opt)) {
            work.push_back(&e);
        }
    }
    // Longest jobs first (the tune, then full-screen images) so the threads finish together.
    std::stable_sort(work.begin(), work.end(), [](const AssetEntry* a, const AssetEntry* b) {
        // Ranks from 3 down to 0: music, images of at least 640 * 1136 = 727040 pixels, other
        // sounds, the rest. A 512 x 512 image has 262144 pixels and ranks 0. Equal ranks keep
        // their manifest order.
        auto cost = [](const AssetEntry* e) {
            if (e->kind == AssetKind::Sound) {
                return e->a == static_cast<int>(vp::assets::Sfx::Music) ? 3 : 1;
            }
            return e->width * e->height >= 640 * 1136 ? 2 : 0;
        };
        return cost(a) > cost(b);
    });

    // The clamp matters for defaultJobs(), which has no upper limit: a build level of 200 becomes
    // 64.
    const int jobs = std::clamp(opt.jobs > 0 ? opt.jobs : defaultJobs(), 1, 64);
    const bool tty = ::isatty(2) == 1;
    std::atomic<std::size_t> next{0}, done{0};
    std::mutex mutex;
    std::vector<std::string> errors;
    // fetch_add returns the old value, so each index goes to exactly one thread, and a thread ends
    // at the first index past the list. generate() runs outside the lock, which covers only the
    // error list and the progress line. A failed asset is noted and the others carry on.
    auto worker = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= work.size()) {
                return;
            }
            std::string err = generate(*work[i], opt.outDir, opt);
            const std::size_t n = done.fetch_add(1) + 1;
            std::lock_guard<std::mutex> lock(mutex);
            if (!err.empty()) {
                errors.push_back(work[i]->name + ": " + err);
            }
            // With 40 assets the line is redrawn at 16, 32 and 40.
            if (tty && (n % 16 == 0 || n == work.size())) {
                std::fprintf(stderr, "\rartgen: %zu/%zu assets", n, work.size());
                std::fflush(stderr);
            }
        }
    };
    std::vector<std::thread> threads;
    for (int k = 0; k < jobs; ++k) {
        threads.emplace_back(worker);
    }
    // After the joins `errors` is read without the lock.
    for (auto& t : threads) {
        t.join();
    }
    if (tty) {
        std::fprintf(stderr, "\n");
    }
    // A run limited by --only, or one into a folder not marked as its own, deletes nothing.
    if (opt.only.empty() && ownFolder) {
        removeStale(opt.outDir);
    }
    for (const auto& e : errors) {
        std::fprintf(stderr, "artgen: %s\n", e.c_str());
    }
    if (errors.empty() && opt.contactSheet) {
        // A trailing slash leaves an empty file name, so it is dropped first. "/a/set/" becomes
        // "/a/set" and the prefix "/a/set_", which puts the sheets beside the folder, not in it.
        fs::path out = fs::absolute(opt.outDir).lexically_normal();
        if (out.filename().empty()) {
            out = out.parent_path();
        }
        const std::string prefix = (out.parent_path() / (out.filename().string() + "_")).string();
        const std::string err = artgen::writeContactSheets(opt.outDir, prefix);
        if (!err.empty()) {
            errors.push_back(err);
            std::fprintf(stderr, "artgen: contact sheet: %s\n", err.c_str());
        } else {
            std::printf("artgen: contact sheets %scontact_sheet.png and %scontact_girls.png\n",
                        prefix.c_str(), prefix.c_str());
        }
    }
    artgen::shutdownFonts();
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("artgen: %zu assets in %.1f s on %d threads%s\n", work.size(), secs, jobs,
                artgen::voiceAvailable() ? "" : " (no espeak-ng: synthesised praise)");
    // A failed contact sheet counts as an error here too.
    return errors.empty() ? 0 : 1;
}
