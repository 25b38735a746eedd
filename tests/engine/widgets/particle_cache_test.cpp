// The particle file cache: one parse per full path, shared configs, one report per broken or
// missing file, and lookups through the asset search paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/widgets/ParticleConfig.h"
#include "tests/engine/widgets/ParticleFixtures.h"

namespace ve {
namespace {

namespace fs = std::filesystem;
using test::LogLines;
using test::PlistBuilder;

// Search paths, the particle cache and the record of missing assets are shared by the whole
// process. The fixture therefore clears or replaces them before a test and again after it, so that
// no entry or suppressed report passes from one test to the next.
class ParticleCache : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run at the same time in
        // separate processes out of each other's folder.
        dir_ = fs::temp_directory_path() /
               ("particle-cache-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        savedPaths_ = FileUtils::instance().getSearchPaths();
        FileUtils::instance().setSearchPaths({dir_.string()});
        ParticleConfig::purgeCache();
        Log::resetMissingAssets();
    }
    void TearDown() override {
        FileUtils::instance().setSearchPaths(savedPaths_);
        ParticleConfig::purgeCache();
        Log::resetMissingAssets();
        fs::remove_all(dir_);
    }
    std::string write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        fs::create_directories(p.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is
        // written out before the path is returned. An existing file is replaced, which the purge
        // test relies on.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    fs::path dir_;
    std::vector<std::string> savedPaths_;
};

TEST_F(ParticleCache, OneParsePerFileSharedByEveryLoad) {
    std::string full = write("fx/burst.plist", PlistBuilder().xml());
    LogLines log;
    auto a = ParticleConfig::load("fx/burst.plist");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->fullPath, full);
    EXPECT_EQ(a->name, "fx/burst.plist");
    EXPECT_FALSE(a->texturePng.empty());
    // The same file by asset name and by absolute path is one entry.
    EXPECT_EQ(ParticleConfig::load("fx/burst.plist"), a);
    EXPECT_EQ(ParticleConfig::load(full), a);
    EXPECT_EQ(ParticleConfig::cachedCount(), 1u);
    EXPECT_TRUE(log.get().empty()) << log.joined();

    // A rewritten file is read again only after a purge; held configs stay valid.
    write("fx/burst.plist", PlistBuilder().real("maxParticles", 7).xml());
    // The file now says 7, but the cached config with 250 is still the one returned.
    EXPECT_EQ(ParticleConfig::load("fx/burst.plist")->maxParticles, 250);
    ParticleConfig::purgeCache();
    auto b = ParticleConfig::load("fx/burst.plist");
    ASSERT_TRUE(b);
    // This comparison means something because a still holds the first config: its memory cannot be
    // reused for the new one.
    EXPECT_NE(b, a);
    EXPECT_EQ(b->maxParticles, 7);
    EXPECT_EQ(a->maxParticles, 250);
}

// The cache stays empty here, so the single report for two loads comes from the record of missing
// assets and not from a stored failure. A folder exists on disk but is handled as a missing file,
// with a second line under its own name.
TEST_F(ParticleCache, MissingFileReportsMissingAssetOnce) {
    LogLines log;
    EXPECT_FALSE(ParticleConfig::load("nowhere.plist"));
    EXPECT_FALSE(ParticleConfig::load("nowhere.plist"));
    ASSERT_EQ(log.get().size(), 1u) << log.joined();
    EXPECT_EQ(log.get()[0], "asset: missing asset nowhere.plist");
    // A folder of that name is not a particle file either.
    fs::create_directories(dir_ / "folder.plist");
    EXPECT_FALSE(ParticleConfig::load("folder.plist"));
    EXPECT_EQ(log.get().size(), 2u);
    EXPECT_EQ(ParticleConfig::cachedCount(), 0u);
}

TEST_F(ParticleCache, BrokenFileIsReportedOnceAndNotParsedAgain) {
    write("broken.plist", "<plist><dict><key>speed</key>");
    LogLines log;
    EXPECT_FALSE(ParticleConfig::load("broken.plist"));
    EXPECT_FALSE(ParticleConfig::load("broken.plist"));
    ASSERT_EQ(log.get().size(), 1u) << log.joined();
    EXPECT_NE(log.get()[0].find("broken.plist: not a usable particle file"), std::string::npos);
    // Unlike a missing file, a broken one takes a cache entry. That stored failure is what spares
    // the second load another parse and another log line.
    EXPECT_EQ(ParticleConfig::cachedCount(), 1u);
}

// A file that needs defaults still loads. Its warning belongs to the parse, so the second load,
// which returns the same config, adds no line.
TEST_F(ParticleCache, DefaultedFileLogsOnlyOnItsFirstLoad) {
    write("partial.plist", PlistBuilder().remove("speed").xml());
    LogLines log;
    auto a = ParticleConfig::load("partial.plist");
    auto b = ParticleConfig::load("partial.plist");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    ASSERT_EQ(log.get().size(), 1u) << log.joined();
    EXPECT_NE(log.get()[0].find("partial.plist: defaults used for missing 'speed'"),
              std::string::npos);
}

}  // namespace
}  // namespace ve
