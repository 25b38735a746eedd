// The art folder check: the generated set passes; a folder of links to it with files taken out,
// swapped for another of the wrong size or kind, or added, gets one finding per wrong file,
// naming the file and what is wrong; the artcheck command says the same and exits 1.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tools/artcheck/ArtCheck.h"
#include "tools/artgen/Manifest.h"

namespace {

namespace fs = std::filesystem;

std::string assetDir() {
    const char* dir = std::getenv("VP_ASSET_DIR");
    return dir ? dir : "";
}

class ArtCheck : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(assetDir().empty()) << "run through ctest (VP_ASSET_DIR)";
        folder_ = fs::temp_directory_path() / ("artcheck-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        for (const auto& e : vp::assets::manifest())
            fs::create_symlink(fs::path(assetDir()) / e.name, folder_ / e.name);
    }
    void TearDown() override { fs::remove_all(folder_); }
    // `file` replaced by a copy of `from` of the generated set (or by `bytes`).
    void replace(const std::string& file, const std::string& from) {
        fs::remove(folder_ / file);
        fs::copy_file(fs::path(assetDir()) / from, folder_ / file);
    }
    void write(const std::string& file, const std::string& bytes) {
        fs::remove(folder_ / file);
        std::ofstream(folder_ / file, std::ios::binary) << bytes;
    }
    fs::path folder_;
};

TEST_F(ArtCheck, TheGeneratedSetFits) {
    const vp::artcheck::Report report = vp::artcheck::checkArtFolder(assetDir());
    EXPECT_EQ(report.checked, vp::assets::manifest().size());
    for (const auto& f : report.wrong)
        ADD_FAILURE() << f.file << ": " << f.problem;
}

TEST_F(ArtCheck, EachWrongFileIsNamedWithWhatIsWrong) {
    const vp::assets::AssetEntry* splash = vp::assets::findAsset("Default1.png");
    ASSERT_NE(splash, nullptr);
    // A smaller image of the set in the splash's (Default1.png) place; a trimmed layer
    // stands for its whole size, so one replaced by an untrimmed image of that size would fit.
    std::string small;
    for (const auto& e : vp::assets::manifest())
        if (e.kind == vp::assets::AssetKind::Image && e.width < 200 && e.height < 200)
            small = e.name;
    ASSERT_FALSE(small.empty());
    const vp::assets::AssetEntry* smallEntry = vp::assets::findAsset(small);
    replace("Default1.png", small);
    std::string sound, particle, font, missing;
    for (const auto& e : vp::assets::manifest()) {
        if (e.kind == vp::assets::AssetKind::Sound)
            sound = e.name;
        if (e.kind == vp::assets::AssetKind::Particle)
            particle = e.name;
        if (e.kind == vp::assets::AssetKind::Font)
            font = e.name;
        if (e.kind == vp::assets::AssetKind::Image && e.name != "Default1.png" && e.name != small)
            missing = e.name;
    }
    fs::remove(folder_ / missing);
    write(sound, "RIFF....WAVE");
    replace(particle, "Default1.png");
    write(font, "<html>");
    write("readme.txt", "extra");

    const vp::artcheck::Report report = vp::artcheck::checkArtFolder(folder_.string());
    std::map<std::string, std::string> found;
    for (const auto& f : report.wrong)
        found[f.file] = f.problem;
    const std::string wants = "is " + std::to_string(smallEntry->width) + " x " +
                              std::to_string(smallEntry->height) +
                              ", the manifest wants 640 x 1136";
    EXPECT_EQ(found, (std::map<std::string, std::string>{
                         {"Default1.png", wants},
                         {missing, "missing"},
                         {sound, "not an MP3 file"},
                         {particle, "not a particle file (an XML plist)"},
                         {font, "not a TrueType or OpenType font"},
                     }));
    EXPECT_EQ(report.extra, std::vector<std::string>{"readme.txt"});

    // The command says the same and exits 1; 2 for a folder that is not there.
    const std::string out = (folder_ / "out.txt").string();
    const std::string command = std::string(ARTCHECK_EXE) + " " + folder_.string() + " >" + out;
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Default1.png: " + wants + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("artcheck: 5 of "), std::string::npos) << text;
    const std::string none =
        std::string(ARTCHECK_EXE) + " " + (folder_ / "none").string() + " 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(none.c_str())), 2);
}

}  // namespace
