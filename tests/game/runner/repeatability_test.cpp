// A scripted play repeats exactly from its seed: the same seed gives the same node tree, store
// and sounds after the same inputs; another seed changes what the random draws decide.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "apps/velvet/ScriptRunner.h"
#include "apps/velvet/Session.h"

namespace {

namespace fs = std::filesystem;

// Title with its randomly timed eye blinks and snow, the girl selection, then the map with its
// sparkle bursts; the tree is printed at moments where the draws show.
constexpr const char* kScript = R"(wait 6.5
tree
tap 329 380
wait 2
tap 574 617
wait 1
tap 341 549
wait 1.2
tree
store
sounds
)";

std::string playOnce(uint64_t seed) {
    std::string pattern = (fs::temp_directory_path() / "velvet-repeat-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        return "mkdtemp failed";
    std::string folder = buffer.data();

    std::string output;
    {
        velvet::Session::Config config;
        config.dataDir = folder + "/data";
        const char* assets = std::getenv("VP_ASSET_DIR");
        config.assetDir = assets ? assets : "";
        config.seed = seed;
        config.drawing = false;
        std::string error;
        auto session = velvet::Session::create(config, error);
        if (!session)
            return "no session: " + error;
        std::ostringstream out, err;
        velvet::ScriptRunner runner(*session, out, err);
        std::istringstream in(kScript);
        int status = runner.run(in, "repeat.txt");
        output = "status " + std::to_string(status) + "\n" + out.str();
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return output;
}

TEST(Repeatability, SameSeedSameRunAnotherSeedAnotherRun) {
    std::string first = playOnce(7);
    ASSERT_EQ(first.rfind("status 0\n", 0), 0u) << first;
    EXPECT_NE(first.find("Level_Screen "), std::string::npos) << first;
    EXPECT_EQ(playOnce(7), first);
    EXPECT_NE(playOnce(8), first) << "the seed should change the random draws";
}

}  // namespace
