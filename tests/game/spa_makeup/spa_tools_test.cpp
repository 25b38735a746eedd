// The spa's tools at their edges, as a player meets them: rinsing an unpainted mask, a mask
// finished with the finger still down, strokes that start where the finger went down, the brow
// tool's plucks and cooldown, the pimple tool's reach, the cucumber slices and the clock, tool
// 10 taking the slices back, finishing again after completion, and leaving the scene with a
// shower running or the clock going.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/LayerColor.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/app/SavedKeys.h"
#include "game/services/SettingPanel.h"
#include "tests/game/spa_makeup/SpaSteps.h"

namespace {

using namespace spa_test;

void goToPage(GameHarness& h, int page) {
    for (int i = 0; i < page; ++i)
        turnPage(h);
}

// Each test starts in a freshly opened spa.
class SpaScene : public testing::Test {
protected:
    void SetUp() override {
        spa = openSpa(h);
        ASSERT_NE(spa, nullptr);
    }

    GameHarness h;
    spa_View* spa = nullptr;
};
class SpaTools : public SpaScene {};
class SpaCucumber : public SpaScene {};
class SpaCompletion : public SpaScene {};
class SpaLeaving : public SpaScene {};

TEST_F(SpaTools, ARinseOverAnUnpaintedMaskChangesNothing) {
    shower(h, 2, 60);
    EXPECT_EQ(spa->getMask()->getOpacity(), 255);
    EXPECT_EQ(spa->getMask()->getTag(), spa_View::kMarkReset);
    EXPECT_EQ(spa->getDirt(1)->getOpacity(), 255);
    EXPECT_FALSE(spa->isToolDone(2));
}

TEST_F(SpaTools, ARinseTakesOneOpacityStepPerMoveWithTheDirtInStep) {
    paintWholeMask(h, 1, spa_View::iconAt(1));
    shower(h, 2, 100);
    EXPECT_EQ(spa->getMask()->getOpacity(), 155);
    EXPECT_EQ(spa->getDirt(1)->getOpacity(), 155);
    EXPECT_EQ(spa->getDirt(2)->getOpacity(), 255) << "shower 2 rinses dirt 1 only";
    EXPECT_TRUE(GameHarness::isShown(spa->getIcon(2))) << "the icon is back after the release";
    shower(h, 2, 130);
    EXPECT_EQ(spa->getMask()->getOpacity(), 25);
    EXPECT_FALSE(spa->isToolDone(2));
    shower(h, 2, 1);
    EXPECT_EQ(spa->getMask()->getOpacity(), 0);
    EXPECT_TRUE(spa->isToolDone(2));
}

TEST_F(SpaTools, TheSprayAndTheSteamFlowOnlyWhileTheirToolIsHeld) {
    EXPECT_FALSE(spa->getShowerSpray()->isActive());
    h.press(spa_View::iconAt(2));
    h.frames(1);
    wiggle(h, {400, 560}, 5);
    EXPECT_TRUE(spa->getShowerSpray()->isActive());
    EXPECT_EQ(spa->getShowerSpray()->getPosition(), ve::Vec2(373, 725))
        << "under the shower head (the last move was at 403, 560)";
    h.release({400, 560});
    h.frames(1);
    EXPECT_FALSE(spa->getShowerSpray()->isActive());

    goToPage(h, 4);
    EXPECT_FALSE(spa->getSteam()->isActive());
    h.press(spa_View::iconAt(10));
    h.frames(1);
    wiggle(h, {334, 410}, 5);
    EXPECT_TRUE(spa->getSteam()->isActive());
    h.release({334, 410});
    h.frames(1);
    EXPECT_FALSE(spa->getSteam()->isActive());
    EXPECT_GE(spa->getSteam()->getPositionX(), 9000);
}

TEST_F(SpaTools, AMaskFinishedMidStrokeSendsTheBrushToRestWithTheFingerDown) {
    turnPage(h);
    paintWholeMask(h, 3, {225, 254}, /*release=*/false);
    EXPECT_TRUE(spa->isToolDone(3));
    EXPECT_EQ(spa->getCurrentTool(), 0);
    EXPECT_EQ(spa->getInHand(3)->getPosition(), ve::Vec2(225, 254));
    // Further moves of the same finger move nothing.
    h.move({400, 700});
    h.frames(1);
    EXPECT_EQ(spa->getInHand(3)->getPosition(), ve::Vec2(225, 254));
    h.release({400, 700});
    h.frames(1);
}

TEST_F(SpaTools, AStrokeStartsWhereTheFingerWentDown) {
    // A first stroke from icon 1 round the right of the face to checkpoint 0, ending there.
    const ve::Vec2 end = fingerForStamp(1, spa_View::checkpointAt(0));
    std::vector<ve::Vec2> path{spa_View::iconAt(1)};
    for (ve::Vec2 corner : {ve::Vec2(560, 173), ve::Vec2(560, end.y), end}) {
        auto part = segment(path.back(), corner, 6);
        path.insert(path.end(), part.begin(), part.end());
    }
    stroke(h, path);
    ASSERT_EQ(spa->getCheckpoint(0)->getTag(), spa_View::kMarkDone);
    // Checkpoints 7 and 8 lie on the straight line from there back down to the icon.
    for (int i : {7, 8})
        ASSERT_EQ(spa->getCheckpoint(i)->getTag(), spa_View::kMarkUntouched) << i;

    // The next stroke goes down on the icon and moves a few units: it paints from there only.
    stroke(h, {spa_View::iconAt(1), spa_View::iconAt(1) + ve::Vec2(4, 0)});
    for (int i : {7, 8})
        EXPECT_EQ(spa->getCheckpoint(i)->getTag(), spa_View::kMarkUntouched) << "checkpoint " << i;
}

struct PluckCase {
    const char* name;
    float seconds;  // moving over the brow, one move per frame
    int plucks;
};

void PrintTo(const PluckCase& c, std::ostream* os) {
    *os << c.name;
}

class SpaBrowTool : public SpaScene, public testing::WithParamInterface<PluckCase> {};

TEST_P(SpaBrowTool, PlucksAtMostOncePerCooldown) {
    const PluckCase& c = GetParam();
    goToPage(h, 3);
    h.press(spa_View::iconAt(7));
    h.frames(1);
    pluckBrow(h, spa->getBrow(0)->getPosition(), c.seconds);
    const int expected = c.plucks >= 26 ? 5 : 255 - 10 * c.plucks;
    EXPECT_EQ(spa->getBrow(0)->getOpacity(), expected);
    EXPECT_EQ(spa->getBrow(0)->getTag() == spa_View::kMarkDone, c.plucks >= 26);
    EXPECT_EQ(spa->getBrow(1)->getOpacity(), 255) << "the other brow is untouched";
    h.release({0, 0});
    h.frames(1);
}

// Plucks come at 0, 0.4, 0.8, ... s of holding (a frame of slack on each).
INSTANTIATE_TEST_SUITE_P(
    Holds, SpaBrowTool,
    testing::Values(PluckCase{"OneFrame", 0.0f, 1}, PluckCase{"AlmostACooldown", 0.35f, 1},
                    PluckCase{"OneSecond", 1.0f, 3}, PluckCase{"TenSeconds", 9.95f, 25},
                    PluckCase{"ElevenSeconds", 11.0f, 26}),
    [](const testing::TestParamInfo<PluckCase>& info) { return std::string(info.param.name); });

TEST_F(SpaTools, BothBrowsPluckedFinishTheBrowTool) {
    goToPage(h, 3);
    h.press(spa_View::iconAt(7));
    h.frames(1);
    pluckBrow(h, spa->getBrow(0)->getPosition(), 11.0f);
    EXPECT_FALSE(spa->isToolDone(7));
    // Over the finished brow nothing happens.
    pluckBrow(h, spa->getBrow(0)->getPosition(), 1.0f);
    EXPECT_EQ(spa->getBrow(0)->getOpacity(), 5);
    pluckBrow(h, spa->getBrow(1)->getPosition(), 11.0f);
    EXPECT_TRUE(spa->isToolDone(7));
    EXPECT_EQ(spa->getCurrentTool(), 0);
    EXPECT_TRUE(GameHarness::isShown(spa->getIcon(7)));
    h.release({0, 0});
    h.frames(1);
}

struct PimpleCase {
    const char* name;
    ve::Vec2 off;  // from the probe point to the pimple
    bool hit;
};

void PrintTo(const PimpleCase& c, std::ostream* os) {
    *os << c.name;
}

class SpaPimpleTool : public SpaScene, public testing::WithParamInterface<PimpleCase> {};

TEST_P(SpaPimpleTool, ReachesTwelveUnitsOnBothAxes) {
    const PimpleCase& c = GetParam();
    goToPage(h, 3);
    const ve::Vec2 pimple = spa_View::pimpleAt(2);  // (187, 585), away from the others
    const ve::Vec2 finger = fingerForPimple(pimple - c.off);
    std::vector<ve::Vec2> path{spa_View::iconAt(8), finger};
    stroke(h, path);
    EXPECT_EQ(spa->getPimple(2)->getOpacity() == 0, c.hit);
    EXPECT_EQ(spa->getPimple(2)->getTag() == spa_View::kMarkDone, c.hit);
}

INSTANTIATE_TEST_SUITE_P(Offsets, SpaPimpleTool,
                         testing::Values(PimpleCase{"OnIt", {0, 0}, true},
                                         PimpleCase{"TwelveBoth", {12, 12}, true},
                                         PimpleCase{"MinusTwelveBoth", {-12, -12}, true},
                                         PimpleCase{"ThirteenAcross", {13, 0}, false},
                                         PimpleCase{"ThirteenUp", {0, 13}, false}),
                         [](const testing::TestParamInfo<PimpleCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SpaCucumber, ASliceLetGoShortOfAnEyeGoesBackAndBlocksTouchesForHalfASecond) {
    goToPage(h, 4);
    dragSlice(h, 0, {320, 400});
    EXPECT_FALSE(spa->isTouchEnabled());
    EXPECT_FALSE(GameHarness::isShown(spa->getPanelSlice(0)));
    h.advance(0.45f);
    EXPECT_FALSE(spa->isTouchEnabled());
    h.advance(0.1f);
    EXPECT_TRUE(spa->isTouchEnabled());
    EXPECT_TRUE(GameHarness::isShown(spa->getPanelSlice(0)));
    EXPECT_EQ(spa->getSliceImage(0)->getTag(), spa_View::kMarkReset);
    EXPECT_GE(spa->getSliceImage(0)->getPositionX(), 9000) << "the dragged image is parked again";
    EXPECT_EQ(spa->getCurrentTool(), 0);
}

TEST_F(SpaCucumber, EachEyeTakesOneSliceAndBothStartTheClock) {
    goToPage(h, 4);
    dragSlice(h, 1, spa_View::kEyeA + ve::Vec2(5, 5));
    EXPECT_EQ(spa->getSliceImage(1)->getTag(), spa_View::kMarkDone);
    EXPECT_TRUE(spa->isTouchEnabled()) << "a slice that lands blocks nothing";
    // The second slice on the same eye does not land: it goes back.
    dragSlice(h, 0, spa_View::kEyeA + ve::Vec2(5, 5));
    EXPECT_EQ(spa->getSliceImage(0)->getTag(), spa_View::kMarkReset);
    EXPECT_FALSE(spa->isClockRunning());
    h.advance(0.6f);
    dragSlice(h, 0, spa_View::kEyeB + ve::Vec2(5, 5));
    EXPECT_TRUE(spa->isClockRunning());
    EXPECT_TRUE(spa->isToolDone(9));
}

TEST_F(SpaCucumber, TheClockBlocksEveryTouchForSixAndAHalfSeconds) {
    goToPage(h, 4);
    dragSlice(h, 0, spa_View::kEyeA + ve::Vec2(5, 5));
    dragSlice(h, 1, spa_View::kEyeB + ve::Vec2(5, 5));
    ASSERT_TRUE(spa->isClockRunning());
    const double started = h.time();
    h.advance(0.3f);
    EXPECT_EQ(spa->getClockOverlay()->getPosition(), ve::Vec2(320, 568));
    EXPECT_FLOAT_EQ(spa->getClockOverlay()->getScaleX(), 1.0f);

    // Arrows and icons answer nothing while it runs.
    h.tap(spa_View::kPreviousArrowAt);
    h.press(spa_View::iconAt(10));
    h.frames(1);
    h.release(spa_View::iconAt(10));
    h.advance(static_cast<float>(started + 6.4 - h.time()));
    h.tap(spa_View::kPreviousArrowAt);
    h.frames(1);
    EXPECT_EQ(spa->getCurrentPage(), 4);
    EXPECT_TRUE(spa->isClockRunning());

    h.advance(static_cast<float>(started + 6.6 - h.time()));
    EXPECT_FALSE(spa->isClockRunning());
    EXPECT_TRUE(spa->isTouchEnabled());
    EXPECT_EQ(spa->getClockOverlay()->getPosition(), ve::Vec2(10000, 10000));
    h.advance(0.6f);
    EXPECT_TRUE(GameHarness::isShown(spa->getPanelSlice(0))) << "the slices are back on the panel";
    EXPECT_TRUE(GameHarness::isShown(spa->getPanelSlice(1)));
    turnPage(h, false);
    EXPECT_EQ(spa->getCurrentPage(), 3);
}

TEST_F(SpaCucumber, TheSteamerIconTakesTheSlicesBack) {
    goToPage(h, 4);
    dragSlice(h, 0, spa_View::kEyeA + ve::Vec2(5, 5));
    ASSERT_EQ(spa->getSliceImage(0)->getTag(), spa_View::kMarkDone);
    h.tap(spa_View::iconAt(10));
    h.frames(1);
    EXPECT_EQ(spa->getSliceImage(0)->getTag(), spa_View::kMarkReset);
    EXPECT_GE(spa->getSliceImage(0)->getPositionX(), 9000);
    EXPECT_TRUE(GameHarness::isShown(spa->getPanelSlice(0)));
    EXPECT_TRUE(GameHarness::isShown(spa->getPanelSlice(1)));
    // Eye A takes a slice again.
    dragSlice(h, 1, spa_View::kEyeA + ve::Vec2(5, 5));
    EXPECT_EQ(spa->getSliceImage(1)->getTag(), spa_View::kMarkDone);
}

// After a finished phase: the player folds the panel, the phase's key is set back, and a page
// there and back gives mask 1 back its checkpoints.
void foldThePanelAndForgetTheFinish(GameHarness& h, SettingPanel* panel) {
    h.tapNode(panel->getButton(SettingPanel::kMenuButton));
    h.advance(1.0f);
    ASSERT_FALSE(panel->isOpen());
    saved_keys::saveInt(saved_keys::phaseDone(2), 0);
    turnPage(h);
    turnPage(h, false);
}

TEST_F(SpaCompletion, ARepeatedFinishSavesAgainAndReopensThePanelWithoutASecondBurst) {
    // Nine tools first (page 0 left for last), then mask 1 and shower 2 complete the phase.
    workPagesOneToFour(h, spa);
    EXPECT_EQ(h.store().getIntegerForKey(saved_keys::phaseDone(2).c_str()), 0)
        << "page 0's tools are still to do";
    paintWholeMask(h, 1, spa_View::iconAt(1));
    shower(h, 2, kRinseMoves);
    ASSERT_EQ(h.store().getIntegerForKey(saved_keys::phaseDone(2).c_str()), 1);
    EXPECT_EQ(spa->getBackground()->getOpacity(), 254);
    SettingPanel* panel = spa->getSettingPanel();
    EXPECT_TRUE(panel->isOpen());

    // The burst plays out; the player folds the panel and finishes mask 1 once more.
    h.advance(6.0f);
    ASSERT_FALSE(spa->getCompletionBurst()->isActive());
    foldThePanelAndForgetTheFinish(h, panel);
    if (HasFatalFailure())
        return;
    paintWholeMask(h, 1, spa_View::iconAt(1));
    EXPECT_EQ(h.store().getIntegerForKey(saved_keys::phaseDone(2).c_str()), 1);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_FALSE(spa->getCompletionBurst()->isActive()) << "the burst plays once per scene";
    EXPECT_EQ(spa->getBackground()->getOpacity(), 254);
}

size_t praisesPlayed() {
    size_t n = 0;
    for (const std::string& file : menus_test::effectsPlayed())
        if (file.rfind("appritation_", 0) == 0)
            ++n;
    return n;
}

// Mask 1 picked on its icon and painted over checkpoints 0 to 23 in one stroke, the finger kept
// down on checkpoint 23; returns where the finger is.
ve::Vec2 paintAllButTheLastCheckpoint(GameHarness& h) {
    std::vector<ve::Vec2> path{spa_View::iconAt(1)};
    for (int i = 0; i < spa_View::kCheckpointCount - 1; ++i) {
        auto part = segment(path.back(), fingerForStamp(1, spa_View::checkpointAt(i)), 30);
        path.insert(path.end(), part.begin(), part.end());
    }
    stroke(h, path, /*release=*/false);
    return path.back();
}

// The same finger on to the last checkpoint, then let go.
void paintTheLastCheckpoint(GameHarness& h, ve::Vec2 from) {
    const ve::Vec2 to = fingerForStamp(1, spa_View::checkpointAt(spa_View::kCheckpointCount - 1));
    for (const ve::Vec2& p : segment(from, to, 30)) {
        h.move(p);
        h.frames(1);
    }
    h.release(to);
    h.frames(1);
}

TEST_F(SpaCompletion, AMaskWithOneCheckpointLeftIsNotFinishedUntilThatOneIsPainted) {
    workPagesOneToFour(h, spa);
    ASSERT_EQ(spa->getCurrentPage(), 0);
    const int key = h.store().getIntegerForKey(saved_keys::phaseDone(2).c_str());
    ASSERT_EQ(key, 0);
    constexpr int kLast = spa_View::kCheckpointCount - 1;
    SettingPanel* panel = spa->getSettingPanel();

    // Twice: the first time mask 1 is a tool still to do, the second time (the phase done, the
    // panel folded, the key set back) its finish completes the phase again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first finish" : "finish again");
        menus_test::clearSounds();
        const ve::Vec2 finger = paintAllButTheLastCheckpoint(h);
        for (int i = 0; i < kLast; ++i)
            ASSERT_EQ(spa->getCheckpoint(i)->getTag(), spa_View::kMarkDone) << "checkpoint " << i;
        ASSERT_EQ(spa->getCheckpoint(kLast)->getTag(), spa_View::kMarkUntouched);

        if (round == 0) {
            EXPECT_FALSE(spa->isToolDone(1));
        }
        EXPECT_EQ(spa->getCurrentTool(), 1) << "the brush is still in hand";
        EXPECT_NE(spa->getMask()->getTag(), spa_View::kMarkDone);
        EXPECT_EQ(menus_test::timesPlayed("particle_sparkle.mp3"), 0u) << "no sparkle";
        EXPECT_EQ(praisesPlayed(), 0u) << "no praise";
        EXPECT_EQ(h.store().getIntegerForKey(saved_keys::phaseDone(2).c_str()), 0);
        EXPECT_FALSE(panel->isOpen());

        paintTheLastCheckpoint(h, finger);
        EXPECT_TRUE(spa->isToolDone(1));
        EXPECT_EQ(spa->getCurrentTool(), 0);
        EXPECT_EQ(spa->getMask()->getTag(), spa_View::kMarkDone);
        EXPECT_EQ(menus_test::timesPlayed("particle_sparkle.mp3"), 1u);
        if (round == 1) {
            EXPECT_EQ(h.store().getIntegerForKey(saved_keys::phaseDone(2).c_str()), 1);
            EXPECT_TRUE(panel->isOpen());
            break;
        }
        EXPECT_EQ(h.store().getIntegerForKey(saved_keys::phaseDone(2).c_str()), 0)
            << "shower 2 is still to do";
        shower(h, 2, kRinseMoves);
        ASSERT_EQ(h.store().getIntegerForKey(saved_keys::phaseDone(2).c_str()), 1);
        ASSERT_TRUE(panel->isOpen());
        h.advance(1.0f);
        foldThePanelAndForgetTheFinish(h, panel);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(SpaCompletion, RoughlyOneFinishedToolInEightGetsNoPraise) {
    // The praise voice is the lowest three bits of a draw: over many sparkles every voice comes
    // and about an eighth are silent.
    ve::AudioEngine::getInstance().clearRecords();
    constexpr int kSparkles = 800;
    for (int i = 0; i < kSparkles; ++i)
        spa->showToolParticle();
    int voices = 0;
    std::array<int, 8> each{};
    for (const ve::AudioRecord& r : ve::AudioEngine::getInstance().records()) {
        if (r.call != ve::AudioRecord::Call::PlayEffect || r.file.rfind("appritation_", 0) != 0)
            continue;
        ++voices;
        ++each[static_cast<size_t>(r.file[12] - '0')];
    }
    EXPECT_EQ(menus_test::timesPlayed("particle_sparkle.mp3"), static_cast<size_t>(kSparkles));
    for (int v = 1; v <= 7; ++v)
        EXPECT_GT(each[static_cast<size_t>(v)], 0) << "appritation_" << v;
    const int silent = kSparkles - voices;
    EXPECT_GT(silent, kSparkles / 8 - 40);
    EXPECT_LT(silent, kSparkles / 8 + 40);
}

// --- Leaving ---

unsigned showerId() {
    unsigned id = 0;
    for (const ve::AudioRecord& r : ve::AudioEngine::getInstance().records())
        if (r.call == ve::AudioRecord::Call::PlayEffect && r.file == "Shower.mp3")
            id = r.id;
    return id;
}

TEST_F(SpaLeaving, TheLoopingShowerStopsWithTheScene) {
    paintWholeMask(h, 1, spa_View::iconAt(1));
    h.press(spa_View::iconAt(2));
    h.frames(1);
    wiggle(h, {400, 560}, 20);
    const unsigned id = showerId();
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(ve::AudioEngine::getInstance().isEffectPlaying(id));
    // The back key, with the finger still on the shower: the panel leaves for the map.
    h.back();
    h.advance(0.5f + menus_test::kFadeAndFrame);
    ASSERT_NE(running<Level_Screen>(h), nullptr);
    EXPECT_FALSE(ve::AudioEngine::getInstance().isEffectPlaying(id));
}

TEST_F(SpaLeaving, LeavingMidStrokeAndMidPluckLeavesNoJobBehind) {
    // A rub (its 0.5 s "rub_Sound" job pending), then the back key with the finger down.
    h.press(spa_View::iconAt(1));
    h.frames(1);
    h.move({300, 500});
    h.frames(1);
    ASSERT_GT(menus_test::timesPlayed("soap rub.mp3"), 0u);
    h.back();
    h.advance(0.5f + menus_test::kFadeAndFrame);
    ASSERT_NE(running<Level_Screen>(h), nullptr);
    h.release({300, 500});
    h.advance(1.0f);

    // A pluck (its 0.4 s "resetsoundTag" job and the hair's fall pending), then leaving.
    menus_test::enter(h, [] { return spa_View::createScene(); });
    spa = running<spa_View>(h);
    ASSERT_NE(spa, nullptr);
    goToPage(h, 3);
    h.press(spa_View::iconAt(7));
    h.frames(1);
    pluckBrow(h, spa->getBrow(0)->getPosition(), 0.0f);
    ASSERT_EQ(spa->getBrow(0)->getOpacity(), 245);
    h.back();
    h.advance(0.5f + menus_test::kFadeAndFrame);
    h.release({0, 0});
    h.advance(1.0f);
    EXPECT_NE(running<Level_Screen>(h), nullptr);
}

TEST_F(SpaLeaving, LeavingDuringTheClockLeavesTheMapWorkingAndRunsNothingLate) {
    goToPage(h, 4);
    dragSlice(h, 0, spa_View::kEyeA + ve::Vec2(5, 5));
    dragSlice(h, 1, spa_View::kEyeB + ve::Vec2(5, 5));
    ASSERT_TRUE(spa->isClockRunning());
    h.advance(1.0f);
    // The panel keeps its own buttons during the clock: menu, then map.
    SettingPanel* panel = spa->getSettingPanel();
    h.tapNode(panel->getButton(SettingPanel::kMenuButton));
    h.advance(1.0f);
    h.tapNode(panel->getButton(SettingPanel::kMapButton));
    h.advance(0.5f + menus_test::kFadeAndFrame);
    auto* map = running<Level_Screen>(h);
    ASSERT_NE(map, nullptr);
    menus_test::clearSounds();
    // Long past the clock's end: nothing of the spa runs (no sparkle, no save).
    h.advance(8.0f);
    EXPECT_EQ(menus_test::timesPlayed("particle_sparkle.mp3"), 0u);
    EXPECT_EQ(h.store().getIntegerForKey(saved_keys::phaseDone(2).c_str()), 0);
    // The map answers taps: the spa opens again.
    h.tapNode(map->getPiece(1));
    h.advance(0.5f + menus_test::kFadeAndFrame + 0.2f);
    auto* again = running<spa_View>(h);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isTouchEnabled());
    EXPECT_FALSE(again->isClockRunning());
}

}  // namespace
