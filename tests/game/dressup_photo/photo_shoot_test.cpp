// The photo shoot played through the harness: the scene as it opens, the backdrop cycle, the
// photo file (size, alpha, girl and backdrop in, controls and earlier particles out), the contest
// opened on every photo, the framed photo spinning in and out with input off, the banner scale,
// and the failures (unsaved or unreadable photo, leaving mid-shot) that must leave no trace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/PngWriteQueue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/app/GameGlobals.h"
#include "game/app/SavedKeys.h"
#include "game/menus/Level_Screen.h"
#include "game/phases/dressup_photo/Photo_shoot.h"
#include "game/services/ComposedGirl.h"
#include "game/services/SettingPanel.h"
#include "tests/game/menus/MenuSteps.h"

namespace {

using namespace menus_test;
namespace fs = std::filesystem;

const ve::Vec2 kBackdropButton{Photo_shoot::kBackdropButtonX, Photo_shoot::kButtonY};
const ve::Vec2 kCameraButton{Photo_shoot::kCameraButtonX, Photo_shoot::kButtonY};
const ve::Vec2 kPanelMenuButton{64, 1082};  // the settings panel's folded menu button
// A point of the girl's face (design points) and a corner where only the backdrop shows.
const ve::Vec2 kFace{320, 936};
const ve::Vec2 kCorner{20, 20};

// A little more than the gates, to land past them.
constexpr float kAfterGate = Photo_shoot::kAfterTapGate + 0.1f;
constexpr float kAfterShow = Photo_shoot::kPhotoDelay + Photo_shoot::kPhotoShowGate + 0.1f;

class PhotoShoot : public testing::Test {
protected:
    void SetUp() override {
        launchToTitle(h);
        // A dressed girl 2: a dress, shoes, a hat and her hair; the dress-up's backdrop 5.
        Which_char_Girl = 2;
        Dressup_int[1] = 5;
        Dressup_int[14] = 3;
        Dressup_int[16] = 2;
        Dressup_int[6] = 4;
        Dressup_int[9] = 5;
        enter(h, [] { return Photo_shoot::createScene(); });
        shoot = running<Photo_shoot>(h);
        ASSERT_NE(shoot, nullptr);
        h.advance(1.1f);  // the back key wakes after 1 s
        clearSounds();
    }

    ve::Sprite* backdrop() const {
        for (ve::Node* child : shoot->getChildren())
            if (auto* s = dynamic_cast<ve::Sprite*>(child);
                s && s->getLocalZOrder() == Photo_shoot::kZBackdrop &&
                s->getFileName().rfind("dressup_use_item_1_", 0) == 0)
                return s;
        return nullptr;
    }
    ve::Node* photoLayer() const { return h.findByName(Photo_shoot::kPhotoLayerName); }
    std::vector<ve::ParticleSystem*> emitters() const {
        std::vector<ve::ParticleSystem*> found;
        for (ve::Node* child : shoot->getChildren())
            if (auto* p = dynamic_cast<ve::ParticleSystem*>(child))
                found.push_back(p);
        return found;
    }
    // The photo file as a reader finds it once its write (on the PNG writer's worker) is done.
    std::optional<ve::Image> photo() const {
        ve::PngWriteQueue::instance().waitFor(Photo_shoot::photoPath());
        return ve::Image::decodePngFile(Photo_shoot::photoPath());
    }
    // The backdrop file as the art set holds it.
    std::optional<ve::Image> asset(const std::string& name) const {
        return ve::Image::decodePngFile(h.assetDir() + "/" + name);
    }
    int phase5() const { return h.store().getIntegerForKey(saved_keys::phaseDone(5).c_str()); }

    GameHarness h;
    Photo_shoot* shoot = nullptr;
};

// The pixel of a design point in a picture stored top row first.
ve::Color4B at(const ve::Image& image, ve::Vec2 p) {
    return image.pixel(static_cast<int>(p.x), image.height - 1 - static_cast<int>(p.y));
}

bool near(ve::Color4B a, ve::Color4B b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

std::string str(ve::Color4B c) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
    return buf;
}

// Colour type of a PNG file: 6 is RGBA.
int pngColourType(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    char header[26] = {};
    f.read(header, sizeof header);
    return f ? static_cast<unsigned char>(header[25]) : -1;
}

TEST_F(PhotoShoot, OpensOnBackdropOneWithTheDressedGirlAndBothButtons) {
    ve::Sprite* bg = backdrop();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getFileName(), "dressup_use_item_1_1.png") << "not the dress-up's backdrop 5";
    EXPECT_EQ(bg->getPosition(), ve::Vec2(320, 568));

    ve::Sprite* change = h.findImage(Photo_shoot::kBackdropButtonImage);
    ve::Sprite* camera = h.findImage(Photo_shoot::kCameraButtonImage);
    ASSERT_NE(change, nullptr);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(change->getPosition(), kBackdropButton);
    EXPECT_EQ(camera->getPosition(), kCameraButton);
    EXPECT_EQ(change->getLocalZOrder(), Photo_shoot::kZButtons);
    EXPECT_EQ(camera->getLocalZOrder(), Photo_shoot::kZButtons);

    ComposedGirl* girl = shoot->getGirl();
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(girl->getParent(), shoot);
    EXPECT_EQ(girl->getLocalZOrder(), ComposedGirl::kZOrder);
    EXPECT_EQ(girl->body()->getFileName(), "Dressup_char_2.png");
    EXPECT_EQ(girl->clothing(14)->getFileName(), "dressup_use_item_14_3.png");
    EXPECT_EQ(girl->clothing(9)->getFileName(), "dressup_use_item_2_9_5.png");
    EXPECT_TRUE(h.unknownAssets().empty());
}

TEST(PhotoShootRules, OnlyHideWhatTheRulesHideAndNeverWriteTheLook) {
    GameHarness h;
    launchToTitle(h);
    Dressup_int[11] = 2;
    Dressup_int[2] = 3;
    Dressup_int[18] = 4;
    enter(h, [] { return Photo_shoot::createScene(); });
    auto* shoot = running<Photo_shoot>(h);
    ASSERT_NE(shoot, nullptr);
    ASSERT_NE(shoot->getGirl(), nullptr);
    EXPECT_TRUE(shoot->getGirl()->isClothingVisible(11));
    EXPECT_FALSE(shoot->getGirl()->isClothingVisible(2));
    EXPECT_FALSE(shoot->getGirl()->isClothingVisible(18));
    EXPECT_EQ(Dressup_int[2], 3) << "the shoot hides, it does not clear";
    EXPECT_EQ(Dressup_int[18], 4);
}

TEST_F(PhotoShoot, TheBackdropButtonCyclesTwoToEightThenOne) {
    ve::Sprite* bg = backdrop();
    ASSERT_NE(bg, nullptr);
    std::vector<std::string> shown;
    for (int tap = 0; tap < 9; ++tap) {
        h.tap(kBackdropButton);
        shown.push_back(bg->getFileName());
        h.advance(kAfterGate);
    }
    const std::vector<std::string> expected = {
        "dressup_use_item_1_2.png", "dressup_use_item_1_3.png", "dressup_use_item_1_4.png",
        "dressup_use_item_1_5.png", "dressup_use_item_1_6.png", "dressup_use_item_1_7.png",
        "dressup_use_item_1_8.png", "dressup_use_item_1_1.png", "dressup_use_item_1_2.png"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(timesPlayed("tap button.mp3"), 9u);
    EXPECT_TRUE(h.unknownAssets().empty());
}

TEST_F(PhotoShoot, ATapWithinHalfASecondOfTheLastIsIgnored) {
    ve::Sprite* bg = backdrop();
    ASSERT_NE(bg, nullptr);
    h.tap(kBackdropButton);
    h.advance(0.3f);
    h.tap(kBackdropButton);
    h.tap(kCameraButton);
    EXPECT_EQ(bg->getFileName(), "dressup_use_item_1_2.png");
    EXPECT_EQ(timesPlayed("camera.mp3"), 0u);
    h.advance(0.3f);
    h.tap(kBackdropButton);
    EXPECT_EQ(bg->getFileName(), "dressup_use_item_1_3.png");
}

TEST_F(PhotoShoot, ThePhotoIsA640By1136PngWithAlphaOfTheGirlAndBackdropWithoutTheControls) {
    h.tap(kBackdropButton);  // backdrop 2, the garden
    h.advance(kAfterGate);
    fs::remove(Photo_shoot::photoPath());
    const bool drawing = h.enableDrawing();
    h.frames(1);

    h.tap(kCameraButton);
    EXPECT_EQ(timesPlayed("camera.mp3"), 1u);
    EXPECT_EQ(phase5(), 1) << "the contest opens with the photo";
    std::optional<ve::Image> picture = photo();
    ASSERT_TRUE(picture) << Photo_shoot::photoPath() << " is not a readable PNG";
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, 1136);
    EXPECT_EQ(pngColourType(Photo_shoot::photoPath()), 6) << "RGBA";
    // The controls are on screen again at once.
    h.frames(1);
    EXPECT_TRUE(h.isShown(h.findImage(Photo_shoot::kBackdropButtonImage)));
    EXPECT_TRUE(h.isShown(h.findImage(Photo_shoot::kCameraButtonImage)));
    EXPECT_TRUE(h.isShown(shoot->getSettingPanel()));
    if (!drawing)
        GTEST_SKIP() << "no headless GL context: the picture is blank here";

    std::optional<ve::Image> garden = asset("dressup_use_item_1_2.png");
    std::optional<ve::Image> frame = h.readFrame();
    ASSERT_TRUE(garden);
    ASSERT_TRUE(frame);
    // Where each control stands the screen shows it and the photo the backdrop.
    for (ve::Vec2 p : {kBackdropButton, kCameraButton, kPanelMenuButton}) {
        EXPECT_TRUE(near(at(*picture, p), at(*garden, p)))
            << "at (" << p.x << ", " << p.y << ") the photo shows " << str(at(*picture, p))
            << ", the backdrop " << str(at(*garden, p));
        EXPECT_FALSE(near(at(*frame, p), at(*garden, p), 12))
            << "the control at (" << p.x << ", " << p.y << ") is not on screen";
    }
    // The backdrop fills the photo; the girl stands in it.
    EXPECT_TRUE(near(at(*picture, kCorner), at(*garden, kCorner)));
    EXPECT_EQ(at(*picture, {639, 1135}).a, 255);
    EXPECT_FALSE(near(at(*picture, kFace), at(*garden, kFace), 12)) << "no girl in the photo";
    EXPECT_TRUE(near(at(*picture, kFace), at(*frame, kFace))) << "her face as the screen shows";
}

TEST_F(PhotoShoot, ThePhotoSpinsInRestsUnderFallingParticlesAndSpinsAwayWithInputOff) {
    h.tap(kCameraButton);
    h.advance(Photo_shoot::kPhotoDelay - 0.1f);
    EXPECT_EQ(photoLayer(), nullptr) << "shown half a second after the shot";
    h.advance(0.15f);
    ve::Node* layer = photoLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), shoot);
    EXPECT_EQ(layer->getLocalZOrder(), Photo_shoot::kZPhotoLayer);
    ve::Node* picture = h.findByName(Photo_shoot::kPhotoName, layer);
    ve::Sprite* frameImage = h.findImage(Photo_shoot::kFrameImage, layer);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(frameImage, nullptr);
    EXPECT_EQ(picture->getContentSize(), ve::Size(640, 1136));
    EXPECT_EQ(picture->getPosition(), ve::Vec2(320, 568));
    EXPECT_EQ(frameImage->getPosition(), ve::Vec2(320, 568));
    const auto particles = emitters();
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0]->getLocalZOrder(), Photo_shoot::kZPhotoParticles);
    EXPECT_EQ(particles[0]->getPosition(), ve::Vec2(320, 1200));
    EXPECT_FALSE(particles[0]->isActive()) << "stopped until the photo is in";

    // In after 1 s: tilted 5 degrees against the clock at 90 %, the particles falling.
    h.advance(1.05f);
    EXPECT_NEAR(layer->getScaleX(), 0.9f, 1e-4);
    EXPECT_NEAR(layer->getRotation(), -725.0f, 1e-2);
    EXPECT_TRUE(particles[0]->isActive());
    // Input stays off meanwhile, also after the photo has gone (5 s of animation).
    ve::Sprite* bg = backdrop();
    ASSERT_NE(bg, nullptr);
    h.tap(kBackdropButton);
    EXPECT_EQ(bg->getFileName(), "dressup_use_item_1_1.png");
    h.advance(4.0f);
    EXPECT_EQ(photoLayer(), nullptr) << "removed after spinning away";
    h.tap(kBackdropButton);
    EXPECT_EQ(bg->getFileName(), "dressup_use_item_1_1.png");
    // 8 s after the photo came in, the buttons answer again.
    h.advance(Photo_shoot::kPhotoShowGate - 5.1f + 0.1f);
    h.tap(kBackdropButton);
    EXPECT_EQ(bg->getFileName(), "dressup_use_item_1_2.png");
}

TEST_F(PhotoShoot, EveryPhotoOpensTheContestNotOnlyTheFirst) {
    for (int shot = 0; shot < 3; ++shot) {
        saved_keys::saveInt(saved_keys::phaseDone(5), 0, h.store());
        h.tap(kCameraButton);
        EXPECT_EQ(phase5(), 1) << "photo " << shot + 1;
        h.advance(kAfterShow);
    }
    EXPECT_EQ(timesPlayed("camera.mp3"), 3u);
}

TEST_F(PhotoShoot, ASecondPhotoLeavesTheFirstOnesParticlesOut) {
    const bool drawing = h.enableDrawing();
    h.frames(1);
    h.tap(kCameraButton);
    std::optional<ve::Image> first = photo();
    ASSERT_TRUE(first);
    // The 8 s of the show pass without drawing frames (nothing to look at, and quicker).
    ve::Renderer* renderer = director()->getRenderer();
    director()->setRenderer(nullptr);
    h.advance(kAfterShow);
    director()->setRenderer(renderer);
    h.frames(1);
    // The first photo's particles are still falling over the scene.
    auto particles = emitters();
    ASSERT_EQ(particles.size(), 1u);
    const ve::RefPtr<ve::ParticleSystem> earlier(particles[0]);
    EXPECT_GT(earlier->getParticleCount(), 0);
    EXPECT_TRUE(h.isShown(earlier.get()));

    h.tap(kCameraButton);
    std::optional<ve::Image> second = photo();
    ASSERT_TRUE(second);
    EXPECT_TRUE(h.isShown(earlier.get())) << "on screen again after the shot";
    // The new photo's emitter replaces the earlier one.
    h.advance(Photo_shoot::kPhotoDelay + 0.05f);
    particles = emitters();
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(earlier->getParent(), nullptr) << "the earlier emitter is gone";
    if (!drawing)
        GTEST_SKIP() << "no headless GL context: the pictures are blank here";
    // Nothing else changed between the shots: the two pictures are the same.
    int differing = 0;
    for (int y = 0; y < first->height; ++y)
        for (int x = 0; x < first->width; ++x)
            differing += !near(first->pixel(x, y), second->pixel(x, y));
    EXPECT_EQ(differing, 0) << "the earlier particles are in the second photo";
}

struct BannerCase {
    const char* name;
    float savedRatio;   // "AdScaleRatio"
    float sceneScaleY;  // the running scene's vertical scale when the photo is taken
};

void PrintTo(const BannerCase& c, std::ostream* os) {
    *os << c.name;
}

class PhotoUnderABanner : public testing::TestWithParam<BannerCase> {};

TEST_P(PhotoUnderABanner, IsTakenAtFullScaleAndTheSceneKeepsItsScale) {
    const BannerCase& c = GetParam();
    GameHarness h;
    launchToTitle(h);
    saved_keys::saveFloat(saved_keys::kAdScaleRatio, c.savedRatio, h.store());
    enter(h, [] { return Photo_shoot::createScene(); });
    h.scene()->setScaleY(c.sceneScaleY);
    const bool drawing = h.enableDrawing();
    h.frames(1);

    // The player taps the button where the squashed scene shows it.
    h.tapNode(h.findImage(Photo_shoot::kCameraButtonImage));
    EXPECT_FLOAT_EQ(h.scene()->getScaleY(), c.sceneScaleY);
    EXPECT_FLOAT_EQ(h.scene()->getScaleX(), 1.0f);
    ve::PngWriteQueue::instance().waitFor(Photo_shoot::photoPath());
    std::optional<ve::Image> picture = ve::Image::decodePngFile(Photo_shoot::photoPath());
    ASSERT_TRUE(picture);
    if (!drawing)
        GTEST_SKIP() << "no headless GL context: the picture is blank here";
    // The squashed scene would leave the top rows empty; the photo is full to its edges.
    std::optional<ve::Image> room =
        ve::Image::decodePngFile(h.assetDir() + "/dressup_use_item_1_1.png");
    ASSERT_TRUE(room);
    for (ve::Vec2 p : {ve::Vec2{20, 1130}, ve::Vec2{620, 1130}, ve::Vec2{20, 4}})
        EXPECT_TRUE(near(at(*picture, p), at(*room, p)))
            << "at (" << p.x << ", " << p.y << ") " << str(at(*picture, p));
}

INSTANTIATE_TEST_SUITE_P(Photo, PhotoUnderABanner,
                         testing::Values(BannerCase{"Banner", 0.9f, 0.9f},
                                         BannerCase{"BridgeResizeInProgress", 1.0f, 0.95f},
                                         BannerCase{"NoBanner", 1.0f, 1.0f}),
                         [](const testing::TestParamInfo<BannerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PhotoShoot, AnUnsavablePhotoIsLoggedNothingSpinsInAndInputComesBack) {
    // A folder where the photo should go: the file cannot be written.
    fs::remove(Photo_shoot::photoPath());
    fs::create_directory(Photo_shoot::photoPath());
    h.expectErrorLog("cannot write");
    h.expectErrorLog("could not be saved");
    h.tap(kCameraButton);
    EXPECT_EQ(phase5(), 1) << "the contest opens all the same";
    // The write fails on the PNG writer's worker; the failure is logged where the photo
    // would have been shown.
    h.advance(Photo_shoot::kPhotoDelay + 0.2f);
    EXPECT_TRUE(h.logged("cannot write")) << "the write's own failure is logged";
    EXPECT_EQ(h.countLogs("could not be saved"), 1u) << "the failure is logged once";
    EXPECT_EQ(photoLayer(), nullptr) << "no empty frame spins in";
    EXPECT_TRUE(emitters().empty());
    // Input is back after the shot's half second, and the next photo works.
    ve::Sprite* bg = backdrop();
    ASSERT_NE(bg, nullptr);
    h.tap(kBackdropButton);
    EXPECT_EQ(bg->getFileName(), "dressup_use_item_1_2.png");
    fs::remove(Photo_shoot::photoPath());
    h.advance(kAfterGate);
    h.tap(kCameraButton);
    h.advance(Photo_shoot::kPhotoDelay + 0.1f);
    EXPECT_NE(photoLayer(), nullptr);
    EXPECT_TRUE(h.missingAssets().empty());
}

TEST_F(PhotoShoot, APhotoThatCannotBeReadBackIsLoggedAndNothingSpinsIn) {
    h.tap(kCameraButton);
    ve::PngWriteQueue::instance().waitFor(Photo_shoot::photoPath());
    ASSERT_TRUE(fs::exists(Photo_shoot::photoPath()));
    fs::remove(Photo_shoot::photoPath());  // gone before it is shown
    h.expectErrorLog("could not be read back");
    h.advance(Photo_shoot::kPhotoDelay + 0.1f);
    EXPECT_TRUE(h.logged("could not be read back"));
    EXPECT_EQ(photoLayer(), nullptr);
    EXPECT_TRUE(emitters().empty());
    EXPECT_TRUE(h.missingAssets().empty()) << "no placeholder photo";
    ve::Sprite* bg = backdrop();
    ASSERT_NE(bg, nullptr);
    h.tap(kBackdropButton);
    EXPECT_EQ(bg->getFileName(), "dressup_use_item_1_2.png") << "input is back";

    // A corrupt file is refused the same way.
    h.advance(kAfterGate);
    h.tap(kCameraButton);
    ve::PngWriteQueue::instance().waitFor(Photo_shoot::photoPath());
    std::ofstream(Photo_shoot::photoPath(), std::ios::binary | std::ios::trunc) << "not a png";
    h.advance(Photo_shoot::kPhotoDelay + 0.1f);
    EXPECT_EQ(photoLayer(), nullptr);
    EXPECT_EQ(h.countLogs("could not be read back"), 2u);
}

struct LeaveCase {
    const char* name;
    float afterShot;  // seconds between the shot and the back key
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class PhotoLeftEarly : public testing::TestWithParam<LeaveCase> {};

TEST_P(PhotoLeftEarly, LeavesNothingRunningAgainstTheGoneScene) {
    GameHarness h;
    launchToTitle(h);
    enter(h, [] { return Photo_shoot::createScene(); });
    h.advance(1.1f);
    h.tap(kCameraButton);
    h.advance(GetParam().afterShot);
    h.back();
    h.advance(kFadeAndFrame);
    EXPECT_NE(running<Level_Screen>(h), nullptr);
    h.advance(10.0f);  // past every timer and action the shoot had
    EXPECT_EQ(h.findByName(Photo_shoot::kPhotoLayerName), nullptr);
    EXPECT_EQ(h.findImage(Photo_shoot::kFrameImage), nullptr);
    EXPECT_NE(running<Level_Screen>(h), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Photo, PhotoLeftEarly,
                         testing::Values(LeaveCase{"BeforeThePhotoShows", 0.1f},
                                         LeaveCase{"WhileItSpinsIn", 0.9f},
                                         LeaveCase{"WhileItRests", 2.5f}),
                         [](const testing::TestParamInfo<LeaveCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
