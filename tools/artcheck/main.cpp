// artcheck DIR: checks an art folder against the manifest and says what is wrong, a line a
// file. Exit status 0 when every file fits, 1 when one does not, 2 for a wrong command line or
// a folder that is not there.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/artcheck/ArtCheck.h"
#include "tools/cli/CommandLine.h"

namespace {

const char* kUsage =
    "usage: artcheck DIR [--verbose]\n"
    "  checks the art folder DIR against the art set's manifest: every file there, images\n"
    "  PNGs of the manifest's size, sounds MP3s, particle files plists, fonts TrueType;\n"
    "  --verbose also lists the files the game never loads\n";

}  // namespace

int main(int argc, char** argv) {
    std::string dir;
    bool verbose = false, help = false;
    vp::cli::CommandLine line("artcheck");
    line.positional("DIR", dir);
    line.flag("verbose", verbose);
    line.flag("help", help);
    const std::string error = line.parse(argc, argv);
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!error.empty()) {
        std::fprintf(stderr, "artcheck: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "artcheck: %s is not a folder\n", dir.c_str());
        return 2;
    }
    const vp::artcheck::Report report = vp::artcheck::checkArtFolder(dir);
    for (const auto& f : report.wrong)
        std::printf("%s: %s\n", f.file.c_str(), f.problem.c_str());
    if (verbose)
        for (const std::string& name : report.extra)
            std::printf("%s: not in the manifest (the game never loads it)\n", name.c_str());
    std::printf(
        "artcheck: %zu of %zu files wrong%s\n", report.wrong.size(), report.checked,
        report.extra.empty()
            ? ""
            : (", " + std::to_string(report.extra.size()) + " not in the manifest").c_str());
    return report.wrong.empty() ? 0 : 1;
}
