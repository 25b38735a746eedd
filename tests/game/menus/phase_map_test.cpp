// The phase map, played through the harness: opacities from the saved phase keys, which pieces
// answer, the scene each opens, the full-screen ad request 0.7 s after entry and home cancelling
// it, the rate request on the fourth entry of a fresh launch, and the back key.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "engine/scene/Sprite.h"
#include "game/app/GameGlobals.h"
#include "game/contest/Contest_View.h"
#include "game/menus/Level_Screen.h"
#include "game/menus/Level_Screen_Girl.h"
#include "game/menus/RatePopup.h"
#include "game/phases/dressup_photo/Dressup_View.h"
#include "game/phases/dressup_photo/Photo_shoot.h"
#include "game/phases/spa_makeup/Makeup.h"
#include "game/phases/spa_makeup/spa_View.h"
#include "game/services/CommanBridge.h"
#include "tests/game/menus/MenuSteps.h"

namespace {

using namespace menus_test;

// Tests prepare saved phase keys, enter the map and then read its pieces or tap them while moving
// the clock by hand. toMap keeps the needed order: launch, write the keys through setPhaseKey on
// top of the launch's defaults, then enter, because the map takes its opacities from the store.
// Phase and piece numbers are not the same: phases 1 to 3 match their pieces, phase 4 is piece 6,
// phase 5 is piece 7, and pieces 4 and 5 are decorations. Ads are observed as host calls, from a
// record that is emptied whenever it is read.
void setPhaseKey(GameHarness& h, int phase, int value) {
    char key[32];
    std::snprintf(key, sizeof key, "Which_Phase_Done_%d", phase);
    h.store().setIntegerForKey(key, value);
    h.store().flush();
}

// Launch, then the map entered directly with the given phase keys (the first launch's defaults for
// the others).
Level_Screen* toMap(GameHarness& h, const std::map<int, int>& keys = {}) {
    // Only after the launch do the first-launch defaults exist to be overridden, and only before
    // enter can the map still see the new values.
    launchToTitle(h);
    for (auto [phase, value] : keys)
        setPhaseKey(h, phase, value);
    enter(h, [] { return Level_Screen::createScene(); });
    return running<Level_Screen>(h);
}

struct OpacityCase {
    const char* name;
    std::map<int, int> keys;  // phase -> saved value, on top of the first launch's
    // Counted from zero, so piece n is at n - 1: key {4, 1} lights piece 6, which is expected[5].
    uint8_t expected[7];      // map pieces 1..7
};

void PrintTo(const OpacityCase& c, std::ostream* os) {
    *os << c.name;
}

class MapOpacity : public testing::TestWithParam<OpacityCase> {};

TEST_P(MapOpacity, PiecesFollowTheirOwnKeyOnly) {
    GameHarness h;
    Level_Screen* map = toMap(h, GetParam().keys);
    ASSERT_NE(map, nullptr);
    for (int n = 1; n <= 7; ++n) {
        ASSERT_NE(map->getPiece(n), nullptr);
        // A failed expectation does not end the loop, so one run reports every piece with a wrong
        // opacity.
        EXPECT_EQ(map->getPiece(n)->getOpacity(), GetParam().expected[n - 1]) << "piece " << n;
    }
}

// The rows show that a piece needs no earlier phase (dressup opens with makeup at 0), that only
// the value 1 opens (2 stays at 150), and that even the spa, open on a first launch, closes when
// its key is 0. Pieces 4 and 5 stay at 255 in every row.
INSTANTIATE_TEST_SUITE_P(
    Keys, MapOpacity,
    testing::Values(
        OpacityCase{"FirstLaunch", {}, {255, 150, 150, 255, 255, 150, 150}},
        OpacityCase{"DressupWithoutMakeup", {{3, 1}, {2, 0}}, {255, 150, 255, 255, 255, 150, 150}},
        OpacityCase{"PhotoShootIsPieceSix", {{4, 1}}, {255, 150, 150, 255, 255, 255, 150}},
        OpacityCase{"ContestIsPieceSeven", {{5, 1}}, {255, 150, 150, 255, 255, 150, 255}},
        OpacityCase{"ValueTwoStaysLocked", {{2, 2}}, {255, 150, 150, 255, 255, 150, 150}},
        OpacityCase{"SpaClosed", {{1, 0}}, {150, 150, 150, 255, 255, 150, 150}},
        OpacityCase{"AllOpen",
                    {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}},
                    {255, 255, 255, 255, 255, 255, 255}}),
    [](const testing::TestParamInfo<OpacityCase>& info) { return std::string(info.param.name); });

TEST(PhaseMap, LayoutFollowsTheDesignPoints) {
    GameHarness h;
    Level_Screen* map = toMap(h);
    ASSERT_NE(map, nullptr);
    // Listed in piece order, so piece 1 is at[0] and piece 7 is at[6].
    const ve::Vec2 at[7] = {{272, 167}, {86, 488},  {518, 299}, {481, 558},
                            {306, 656}, {525, 824}, {112, 877}};
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(map->getPiece(n)->getPosition(), at[n - 1]) << n;
    EXPECT_EQ(map->getHomeButton()->getPosition(), ve::Vec2(64, 1075));
    EXPECT_EQ(map->getHomeButton()->getLocalZOrder(), 10);
    // There are five name images for seven pieces; only their presence is checked, not their
    // places.
    for (int n = 1; n <= 5; ++n) {
        char file[32];
        std::snprintf(file, sizeof file, "Level_Map_name_%d.png", n);
        EXPECT_NE(h.findImage(file), nullptr) << file;
    }
}

TEST(PhaseMap, ALockedPieceIgnoresTheTap) {
    GameHarness h;
    Level_Screen* map = toMap(h);
    ASSERT_NE(map, nullptr);
    // This wait carries the test past the map's own ad request at 0.7 s, so the taps meet a map at
    // rest.
    h.advance(1.0f);
    clearSounds();
    h.tapNode(map->getPiece(2));
    // An open piece changes the scene after half a second; three times that leaves no doubt that
    // nothing was started.
    h.advance(1.5f);
    // The pointer is compared, not just the type, so a map that had been left and opened anew
    // would fail as well.
    EXPECT_EQ(running<Level_Screen>(h), map);
    EXPECT_EQ(timesPlayed("tap button.mp3"), 0u);
    // The decorations never answer either.
    h.tapNode(map->getPiece(4));
    h.tapNode(map->getPiece(5));
    h.advance(1.5f);
    EXPECT_EQ(running<Level_Screen>(h), map);
}

struct NavigationCase {
    const char* name;
    int phase;
    int piece;
    // A predicate hides the scene's type, so one test body can check five different classes.
    std::function<bool(const GameHarness&)> arrived;
};

void PrintTo(const NavigationCase& c, std::ostream* os) {
    *os << c.name;
}

class MapNavigation : public testing::TestWithParam<NavigationCase> {};

TEST_P(MapNavigation, AnOpenPieceOpensItsSceneHalfASecondAfterTheTap) {
    GameHarness h;
    // Only the phase under test is written; the other keys keep their first-launch values.
    Level_Screen* map = toMap(h, {{GetParam().phase, 1}});
    ASSERT_NE(map, nullptr);
    h.advance(1.0f);
    clearSounds();
    h.tapNode(map->getPiece(GetParam().piece));
    // The choice, the sound and the block on input all take effect on the tap, before the clock
    // moves.
    EXPECT_EQ(map->getSelectedPiece(), GetParam().piece);
    EXPECT_EQ(timesPlayed("tap button.mp3"), 1u);
    EXPECT_FALSE(map->isTouchEnabled()) << "input blocked for 0.5 s";
    h.advance(0.45f);
    EXPECT_EQ(running<Level_Screen>(h), map);
    // At 0.55 s the new scene is already running but still fading in, which is why settled is
    // asked only after the next wait.
    h.advance(0.1f);
    EXPECT_TRUE(GetParam().arrived(h));
    h.advance(kFadeAndFrame);
    EXPECT_TRUE(settled());
}

// Turns the typed lookup into a plain function that fits NavigationCase::arrived, one
// instantiation for each scene.
template <class L>
bool isOn(const GameHarness& h) {
    return running<L>(h) != nullptr;
}

INSTANTIATE_TEST_SUITE_P(Pieces, MapNavigation,
                         testing::Values(NavigationCase{"Spa", 1, 1, isOn<spa_View>},
                                         NavigationCase{"Makeup", 2, 2, isOn<Makeup>},
                                         NavigationCase{"Dressup", 3, 3, isOn<Dressup_View>},
                                         NavigationCase{"PhotoShoot", 4, 6, isOn<Photo_shoot>},
                                         NavigationCase{"Contest", 5, 7, isOn<Contest_View>}),
                         [](const testing::TestParamInfo<NavigationCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PhaseMap, AsksForAFullScreenAdSevenTenthsAfterEntry) {
    GameHarness h;
    Level_Screen* map = toMap(h);
    ASSERT_NE(map, nullptr);
    // Calls made during the launch are thrown away. Each later reading empties the record again,
    // so the counts 0, 1 and 0 belong to separate stretches of time.
    h.takeHostCalls();
    h.advance(0.65f);
    EXPECT_EQ(countCalls(h.takeHostCalls(), "showApplovinFullAd"), 0u);
    h.advance(0.1f);
    EXPECT_EQ(countCalls(h.takeHostCalls(), "showApplovinFullAd"), 1u);
    EXPECT_TRUE(isFullAdDisplay);
    h.advance(3.0f);
    EXPECT_EQ(countCalls(h.takeHostCalls(), "showApplovinFullAd"), 0u) << "once per entry";
}

TEST(PhaseMap, HomeWithinSevenTenthsCancelsTheAdRequest) {
    GameHarness h;
    Level_Screen* map = toMap(h);
    ASSERT_NE(map, nullptr);
    h.takeHostCalls();
    h.advance(0.3f);
    h.tapNode(map->getHomeButton());
    // Home was tapped at 0.3 s, so the map is still running at 0.75 s, after the moment the ad
    // would have been asked for. The request must therefore be cancelled by the tap itself;
    // leaving the scene would come too late.
    h.advance(0.45f);
    EXPECT_EQ(running<Level_Screen>(h), map);
    h.advance(0.1f);
    EXPECT_NE(running<Level_Screen_Girl>(h), nullptr);
    h.advance(2.0f);
    // Taken once and kept, because a second reading would find the record empty and the other
    // count would prove nothing.
    const auto calls = h.takeHostCalls();
    EXPECT_EQ(countCalls(calls, "showApplovinFullAd"), 0u);
    EXPECT_EQ(countCalls(calls, "showStartAppFullAd"), 0u);
}

TEST(PhaseMap, TheFourthEntryOfAFreshLaunchShowsTheRatePopup) {
    GameHarness h;
    launchToTitle(h);
    for (int entry = 1; entry <= 3; ++entry) {
        enter(h, [] { return Level_Screen::createScene(); });
        // The stay runs past the 0.7 s request, so a popup asked for by this entry would already
        // be found.
        h.advance(1.0f);
        EXPECT_EQ(h.findByName(CommanBridge::kRatePopupName), nullptr) << entry;
    }
    h.takeHostCalls();
    enter(h, [] { return Level_Screen::createScene(); });
    h.advance(1.0f);
    ve::Node* popup = h.findByName(CommanBridge::kRatePopupName);
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(dynamic_cast<RatePopup*>(popup), nullptr);
    // The popup hangs on the scene, not on the map's layer, and its order of 5000 puts it above
    // the other children there.
    EXPECT_EQ(popup->getParent(), h.scene());
    EXPECT_EQ(popup->getLocalZOrder(), 5000);
    EXPECT_TRUE(isReviewRunning);
    EXPECT_EQ(countCalls(h.takeHostCalls(), "showApplovinFullAd"), 0u) << "the popup, no ad";
}

TEST(PhaseMap, TapsAreIgnoredWhileTheRatePopupShows) {
    GameHarness h;
    Level_Screen* map = toMap(h);
    ASSERT_NE(map, nullptr);
    h.advance(1.0f);
    CommanBridge::getInstance()->showReviewPopUp();
    ASSERT_TRUE(isReviewRunning);
    // Piece 1 is open on a first launch and would answer if the popup were not showing.
    h.tapNode(map->getPiece(1));
    h.tapNode(map->getHomeButton());
    h.advance(1.5f);
    EXPECT_EQ(running<Level_Screen>(h), map);
    // Zero means that no piece has been chosen.
    EXPECT_EQ(map->getSelectedPiece(), 0);
}

TEST(PhaseMap, EnteringClearsAStaleRateFlag) {
    GameHarness h;
    launchToTitle(h);
    // Set after the launch and before the entry. A flag left over from elsewhere would make the
    // map ignore taps, as the test above shows.
    isReviewRunning = 1;
    enter(h, [] { return Level_Screen::createScene(); });
    EXPECT_FALSE(isReviewRunning);
}

}  // namespace
