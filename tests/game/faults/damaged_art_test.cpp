// A damaged art set, scene by scene: one image (the scene's largest on stage), one sound (the
// first the scene starts) and one particle file of each scene missing, cut to half its length,
// or replaced by random bytes of its length. The game launches on that art set, the scene is
// entered and played for a few seconds: no crash, the scene still runs and answers taps, and
// the damaged file is named in the log (one line, two for an image that is not a PNG at all).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "game/contest/Contest_View.h"
#include "game/menus/Level_Screen.h"
#include "game/menus/Level_Screen_Girl.h"
#include "game/menus/Main_Scrren.h"
#include "game/phases/dressup_photo/Dressup_View.h"
#include "game/phases/dressup_photo/Photo_shoot.h"
#include "game/phases/spa_makeup/Makeup.h"
#include "game/phases/spa_makeup/spa_View.h"
#include "tests/game/faults/FaultSteps.h"

namespace {

using namespace faults_test;
namespace fs = std::filesystem;

enum class Kind { Image, Sound, Particle };
enum class Damage { Missing, Truncated, RandomBytes };

struct SceneEntry {
    const char* name;
    std::function<ve::Scene*()> make;
    std::function<bool(const GameHarness&)> isRunning;
    const char* particle;  // a particle file the scene starts on entry
    bool startsSound;      // whether the scene starts a sound on entry (checked below)
};

template <class L>
SceneEntry entry(const char* name, const char* particle, bool startsSound) {
    return {name, [] { return L::createScene(); },
            [](const GameHarness& h) { return running<L>(h) != nullptr; }, particle, startsSound};
}

const std::vector<SceneEntry>& scenes() {
    static const std::vector<SceneEntry> all = {
        entry<Main_Scrren>("Title", "bgshine.plist", true),
        entry<Level_Screen_Girl>("GirlSelection", nullptr, false),
        entry<Level_Screen>("PhaseMap", nullptr, false),
        entry<spa_View>("Spa", "pimple.plist", false),
        entry<Makeup>("Makeup", Makeup::kTwinkleFile, false),
        entry<Dressup_View>("Dressup", "successParticles.plist", false),
        // The photo's particles (one of two files, drawn at random) start with a photo.
        entry<Photo_shoot>("PhotoShoot", nullptr, false),
        entry<Contest_View>("Contest", nullptr, false),
    };
    return all;
}

struct Case {
    int scene;
    Kind kind;
    Damage damage;
};

std::string caseName(const Case& c);
// The case's name in test output.
void PrintTo(const Case& c, std::ostream* out) {
    *out << caseName(c);
}

std::string caseName(const Case& c) {
    static const char* kinds[] = {"Image", "Sound", "Particle"};
    static const char* damages[] = {"Missing", "Truncated", "RandomBytes"};
    return std::string(scenes()[c.scene].name) + "_" + kinds[static_cast<int>(c.kind)] + "_" +
           damages[static_cast<int>(c.damage)];
}

std::string assetDir() {
    const char* dir = std::getenv("VP_ASSET_DIR");
    return dir ? dir : "";
}

// A folder of links to every file of the art set but `file`, which is left out or damaged.
class DamagedArtSet {
public:
    DamagedArtSet(const std::string& from, const std::string& file, Damage damage) {
        folder_ = fs::temp_directory_path() / ("vp-damaged-art-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        for (const fs::directory_entry& e : fs::directory_iterator(from)) {
            if (e.path().filename() != file)
                fs::create_symlink(e.path(), folder_ / e.path().filename());
        }
        if (damage == Damage::Missing)
            return;
        std::ifstream in(fs::path(from) / file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (damage == Damage::Truncated) {
            bytes.resize(bytes.size() / 2);
        } else {
            std::mt19937 random(static_cast<uint32_t>(bytes.size()));
            for (char& c : bytes)
                c = static_cast<char>(random() & 0xff);
        }
        std::ofstream(folder_ / file, std::ios::binary) << bytes;
    }
    ~DamagedArtSet() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    std::string path() const { return folder_.string() + "/"; }

private:
    fs::path folder_;
};

// Launches, enters the scene directly and lets it settle.
void enterScene(GameHarness& h, const SceneEntry& scene) {
    launchToTitle(h);
    ve::Director::getInstance()->replaceScene(scene.make());
    h.frames(1);
    h.advance(1.0f);
}

// The scene's largest image on stage (its backdrop, as a rule).
std::string largestImage(const GameHarness& h) {
    std::string best;
    float area = -1;
    for (ve::Sprite* s : h.findAll<ve::Sprite>()) {
        const ve::Rect box = GameHarness::worldBox(s);
        if (!s->getFileName().empty() && box.size.width * box.size.height > area) {
            area = box.size.width * box.size.height;
            best = s->getFileName();
        }
    }
    return best;
}

// The file to damage, found on the intact art set.
std::string fileToDamage(const Case& c) {
    const SceneEntry& scene = scenes()[c.scene];
    if (c.kind == Kind::Particle)
        return scene.particle ? scene.particle : "";
    GameHarness h;
    enterScene(h, scene);
    if (c.kind == Kind::Image)
        return largestImage(h);
    h.takeSounds();
    ve::Director::getInstance()->replaceScene(scene.make());
    h.frames(1);
    h.advance(2.0f);
    std::vector<std::string> sounds = h.takeSounds();
    return sounds.empty() ? "" : sounds.front();
}

// How many log lines name the damaged file: one "missing asset" line for a file that is not
// there; for an image that cannot be decoded, the texture's "cannot load image" line (and, for
// one that is not a PNG at all, the missing-asset line as well); for a sound whose header is
// wrong, the missing-asset line. A truncated sound keeps its header, and the audio layer checks
// no more than that before playing: nothing is logged.
size_t expectedLines(const Case& c) {
    switch (c.kind) {
        case Kind::Image:
            return c.damage == Damage::RandomBytes ? 2 : 1;
        case Kind::Sound:
            return c.damage == Damage::Truncated ? 0 : 1;
        case Kind::Particle:
            return 1;
    }
    return 1;
}

class DamagedArt : public testing::TestWithParam<Case> {};

TEST_P(DamagedArt, TheSceneRunsAndTheLogNamesTheFile) {
    const Case c = GetParam();
    const SceneEntry& scene = scenes()[c.scene];
    const std::string file = fileToDamage(c);
    ASSERT_FALSE(file.empty()) << scene.name << " starts no such file on entry";
    ASSERT_TRUE(fs::exists(fs::path(assetDir()) / file)) << file;
    DamagedArtSet art(assetDir(), file, c.damage);

    GameHarness::Options options;
    options.assetDir = art.path();
    options.allowMissingAssets = true;
    options.echoLevel = ve::LogLevel::Error;
    GameHarness h(options);
    const std::string cannotLoad = "cannot load image " + art.path() + file;
    if (c.kind == Kind::Image && c.damage == Damage::RandomBytes)
        h.expectErrorLog(cannotLoad);
    if (c.kind == Kind::Particle && c.damage != Damage::Missing)
        h.expectErrorLog(file + ": not a usable particle file");
    enterScene(h, scene);
    // An image's pixels are decoded when it is first drawn: a truncated one fails only then.
    if (c.kind == Kind::Image && c.damage == Damage::Truncated && !h.enableDrawing())
        GTEST_SKIP() << "no drawing here: a truncated image is never decoded";
    if (c.kind == Kind::Image && c.damage == Damage::Truncated)
        h.expectErrorLog(cannotLoad);
    ASSERT_TRUE(scene.isRunning(h)) << scene.name << " entered";
    // Played: taps about the middle and a drag, a few seconds of frames.
    h.tap({320, 568});
    h.advance(0.5f);
    h.drag({200, 500}, {420, 640});
    h.advance(0.5f);
    h.tap({160, 300});
    h.advance(2.0f);
    // The scene answered (it may have left through one of its own buttons) and the game runs.
    ASSERT_NE(h.scene(), nullptr);
    std::vector<std::string> lines;
    for (const ve::test::LogLine& line : h.logs())
        if (line.message.find(file) != std::string::npos)
            lines.push_back(line.tag + ": " + line.message);
    EXPECT_EQ(lines.size(), expectedLines(c)) << file << " named in these lines:\n"
                                              << testing::PrintToString(lines);
}

// The table's startsSound is what the scenes do: a case is made only where it can apply, and a
// scene that starts (or stops starting) a sound on entry fails here until the table says so.
TEST(DamagedArtTable, TheScenesThatStartASoundOnEntryAreTheTables) {
    for (int s = 0; s < static_cast<int>(scenes().size()); ++s) {
        const bool starts = !fileToDamage({s, Kind::Sound, Damage::Missing}).empty();
        EXPECT_EQ(starts, scenes()[s].startsSound) << scenes()[s].name;
    }
}

// Every case that can apply: a sound only for a scene that starts one on entry, a particle file
// only for a scene that starts one.
std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (int s = 0; s < static_cast<int>(scenes().size()); ++s)
        for (Kind k : {Kind::Image, Kind::Sound, Kind::Particle}) {
            if (k == Kind::Particle && !scenes()[s].particle)
                continue;
            if (k == Kind::Sound && !scenes()[s].startsSound)
                continue;
            for (Damage d : {Damage::Missing, Damage::Truncated, Damage::RandomBytes})
                cases.push_back({s, k, d});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachScene, DamagedArt, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return caseName(info.param);
                         });

}  // namespace
