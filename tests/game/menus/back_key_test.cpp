// The back key of every scene, through the harness: where each scene goes, and what each does while
// the rate popup shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/app/GameGlobals.h"
#include "game/contest/Contest_View.h"
#include "game/menus/Level_Screen.h"
#include "game/menus/Level_Screen_Girl.h"
#include "game/menus/Main_Scrren.h"
#include "game/menus/SplashScreen.h"
#include "game/phases/dressup_photo/Dressup_View.h"
#include "game/phases/dressup_photo/Photo_shoot.h"
#include "game/phases/spa_makeup/Makeup.h"
#include "game/phases/spa_makeup/spa_View.h"
#include "game/services/CommanBridge.h"
#include "tests/game/menus/MenuSteps.h"

namespace {

using namespace menus_test;

using MakeScene = std::function<ve::Scene*()>;
using OnScene = std::function<bool(const GameHarness&)>;

// Wraps the typed lookup of running as a plain yes or no, so that on<L> can be stored in a
// BackCase as an OnScene and one test body serves every scene class.
template <class L>
bool on(const GameHarness& h) {
    return running<L>(h) != nullptr;
}

// One row of the table at the end: how to enter a scene, how to recognise it, and how to recognise
// the scene its back key leads to.
struct BackCase {
    const char* name;
    MakeScene make;
    OnScene isScene;
    OnScene isTarget;
    // While the rate popup shows: true = the key removes it, false = the key is ignored.
    bool removesPopup;
};

// GoogleTest finds this overload by the argument's type and prints the name in failures instead of
// the raw bytes of the struct.
void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.name;
}

class BackKey : public testing::TestWithParam<BackCase> {
protected:
    // The order matters: the launch must come before the scene is replaced. A failed assertion
    // here is fatal, so the test body does not run on the wrong scene.
    void SetUp() override {
        launchToTitle(h);
        enter(h, GetParam().make);
        ASSERT_TRUE(GetParam().isScene(h));
        // The keypad is enabled again after 1 s; the dress-up scene's whole input after 1.2 s.
        h.advance(1.25f);
    }
    GameHarness h;
};

TEST_P(BackKey, LeavesForItsTargetThroughAFade) {
    h.back();
    h.frames(1);
    // The target already counts as running one frame after the key, while its fade is still in
    // progress; settled() tells the two stages apart.
    EXPECT_TRUE(GetParam().isTarget(h));
    EXPECT_FALSE(settled());
    h.advance(kFadeAndFrame);
    EXPECT_TRUE(GetParam().isTarget(h));
    EXPECT_TRUE(settled());
}

TEST_P(BackKey, WhileTheRatePopupShows) {
    CommanBridge::getInstance()->showReviewPopUp();
    ASSERT_NE(h.findByName(CommanBridge::kRatePopupName), nullptr);
    h.back();
    // Checks both directions at once: with removesPopup true the popup must be gone, with false it
    // must still be found.
    EXPECT_EQ(h.findByName(CommanBridge::kRatePopupName) == nullptr, GetParam().removesPopup);
    // Twice the length of a 0.5 s fade, so a wrongly started departure would have finished and
    // shown up in the next check.
    h.advance(1.0f);
    EXPECT_TRUE(GetParam().isScene(h)) << "the scene stays";
    EXPECT_TRUE(settled());
}

const MakeScene kMap = [] { return Level_Screen::createScene(); };

// Each row runs through both BackKey tests, so seven rows give 14 tests. The name becomes part of
// the test's name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Scenes, BackKey,
    testing::Values(BackCase{"GirlSelection", [] { return Level_Screen_Girl::createScene(); },
                             on<Level_Screen_Girl>, on<Main_Scrren>, false},
                    BackCase{"PhaseMap", kMap, on<Level_Screen>, on<Level_Screen_Girl>, true},
                    BackCase{"Spa", [] { return spa_View::createScene(); }, on<spa_View>,
                             on<Level_Screen>, true},
                    BackCase{"Makeup", [] { return Makeup::createScene(); }, on<Makeup>,
                             on<Level_Screen>, true},
                    BackCase{"Dressup", [] { return Dressup_View::createScene(); },
                             on<Dressup_View>, on<Level_Screen>, true},
                    BackCase{"PhotoShoot", [] { return Photo_shoot::createScene(); },
                             on<Photo_shoot>, on<Level_Screen>, true},
                    BackCase{"Contest", [] { return Contest_View::createScene(); },
                             on<Contest_View>, on<Level_Screen>, true}),
    [](const testing::TestParamInfo<BackCase>& info) { return std::string(info.param.name); });

TEST(BackKeyTitle, AsksForTheExitDialogAndIgnoresPressesWithinASecond) {
    GameHarness h;
    launchToTitle(h);
    h.advance(1.1f);
    h.takeHostCalls();
    h.back();
    EXPECT_EQ(countCalls(h.takeHostCalls(), "showExitPop"), 1u);
    h.advance(0.5f);
    h.back();
    EXPECT_EQ(countCalls(h.takeHostCalls(), "showExitPop"), 0u);
    // Now 1.05 s after the accepted press but only 0.55 s after the ignored one: an ignored press
    // must not restart the one-second wait.
    h.advance(0.55f);
    h.back();
    EXPECT_EQ(countCalls(h.takeHostCalls(), "showExitPop"), 1u);
    EXPECT_NE(running<Main_Scrren>(h), nullptr);
}

TEST(BackKeyTitle, IgnoredWhileTheRatePopupShows) {
    GameHarness h;
    launchToTitle(h);
    h.advance(1.1f);
    CommanBridge::getInstance()->showReviewPopUp();
    // Drops calls recorded up to and including the popup's opening, so the emptiness check covers
    // the key press alone.
    h.takeHostCalls();
    h.back();
    EXPECT_TRUE(h.takeHostCalls().empty());
    EXPECT_NE(h.findByName(CommanBridge::kRatePopupName), nullptr);
}

TEST(BackKeySplash, DoesNothing) {
    GameHarness h;
    // Plain launch instead of launchToTitle, to stay on the splash; it must still be running 2 s
    // in.
    ASSERT_TRUE(h.launch());
    h.advance(1.5f);
    h.takeHostCalls();
    h.back();
    h.advance(0.5f);
    EXPECT_NE(running<SplashScreen>(h), nullptr);
    EXPECT_TRUE(h.takeHostCalls().empty());
}

// The photo shoot and the contest hear the key twice (their own handler and their panel's): one
// fade runs, and the popup goes once.
TEST(BackKeyTwice, PhotoShootRunsOneFade) {
    GameHarness h;
    launchToTitle(h);
    enter(h, [] { return Photo_shoot::createScene(); });
    h.advance(1.1f);
    h.back();
    h.frames(1);
    Level_Screen* map = running<Level_Screen>(h);
    ASSERT_NE(map, nullptr);
    h.advance(kFadeAndFrame);
    EXPECT_TRUE(settled());
    // Compares addresses: a second replacement would have put another map object in place of the
    // one seen during the fade.
    EXPECT_EQ(running<Level_Screen>(h), map) << "no second map after the first";
}

}  // namespace
