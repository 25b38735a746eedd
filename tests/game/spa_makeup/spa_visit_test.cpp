// A whole spa visit as a player makes it: from the map into the spa, all ten tools worked with
// drags page by page, the clock, the completion with the makeup phase unlocked and the settings
// panel open with its map button pulsing, and back to the map where the makeup is open.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/KeyValueStore.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/app/SavedKeys.h"
#include "game/services/SettingPanel.h"
#include "tests/game/spa_makeup/SpaSteps.h"

namespace {

using namespace spa_test;

// Works page 0 to 4 in order; leaves the scene after the last tool.
void playAllTools(GameHarness& h, spa_View* spa) {
    // Page 0: mask 1 painted with its icon's brush, then rinsed with shower 2.
    paintWholeMask(h, 1, spa_View::iconAt(1));
    EXPECT_TRUE(spa->isToolDone(1));
    EXPECT_EQ(spa->getMask()->getTag(), spa_View::kMarkDone);
    shower(h, 2, kRinseMoves);
    EXPECT_TRUE(spa->isToolDone(2));
    EXPECT_EQ(spa->getDirt(1)->getOpacity(), 25) << "dirt 1 rinsed with mask 1";

    // Page 1: the brush lying on the panel picks tool 3; shower 4 rinses mask 2 and dirt 2.
    turnPage(h);
    paintWholeMask(h, 3, {225, 254});
    EXPECT_TRUE(spa->isToolDone(3));
    EXPECT_EQ(spa->getMask()->getFileName(), "mask_2.png");
    shower(h, 4, kRinseMoves);
    EXPECT_TRUE(spa->isToolDone(4));
    EXPECT_EQ(spa->getDirt(2)->getOpacity(), 25);

    // Page 2: mask 3 and shower 6.
    turnPage(h);
    paintWholeMask(h, 5, spa_View::iconAt(5));
    EXPECT_TRUE(spa->isToolDone(5));
    shower(h, 6, kRinseMoves);
    EXPECT_TRUE(spa->isToolDone(6));

    // Page 3: both brows plucked, then the seven pimples.
    turnPage(h);
    pluckBothBrows(h, spa);
    EXPECT_TRUE(spa->isToolDone(7));

    takeAllPimples(h);
    EXPECT_TRUE(spa->isToolDone(8));

    // Page 4: the steamer clears the drops, then a slice on each eye starts the clock.
    turnPage(h);
    steamTheDropsAway(h);
    EXPECT_TRUE(spa->isToolDone(10));
    EXPECT_EQ(spa->getWaterDrops()->getOpacity(), 0);

    EXPECT_FALSE(spa->isToolDone(9));
    dragSlice(h, 0, spa_View::kEyeA + ve::Vec2(5, 5));
    dragSlice(h, 1, spa_View::kEyeB + ve::Vec2(5, 5));
    EXPECT_TRUE(spa->isClockRunning());
    h.advance(spa_View::kClockSeconds + 0.1f);
    EXPECT_FALSE(spa->isClockRunning());
}

// Played without drawing (as headless and VE_DRAWING=off runs do): the snapshot draws nothing,
// and the phase still plays to its end with its saved result.
TEST(SpaVisit, AllTenToolsFinishThePhaseAndOpenTheMakeup) {
    GameHarness h;
    menus_test::launchToTitle(h);
    Which_char_Girl = 3;
    menus_test::enter(h, [] { return Level_Screen::createScene(); });
    h.advance(1.0f);
    auto* map = running<Level_Screen>(h);
    ASSERT_NE(map, nullptr);
    h.tapNode(map->getPiece(1));
    h.advance(0.5f + menus_test::kFadeAndFrame + 0.2f);
    auto* spa = running<spa_View>(h);
    ASSERT_NE(spa, nullptr);
    EXPECT_NE(h.findImage("Spa_Char_3.png"), nullptr) << "the chosen girl's face";
    EXPECT_EQ(h.store().getIntegerForKey(saved_keys::phaseDone(2).c_str()), 0);

    menus_test::clearSounds();
    playAllTools(h, spa);
    for (int t = 1; t <= 10; ++t)
        EXPECT_TRUE(spa->isToolDone(t)) << "tool " << t;

    EXPECT_EQ(h.store().getIntegerForKey(saved_keys::phaseDone(2).c_str()), 1);
    EXPECT_EQ(spa->getBackground()->getOpacity(), 254) << "the burst has played";
    EXPECT_TRUE(spa->getCompletionBurst()->isActive());
    SettingPanel* panel = spa->getSettingPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isOpen());
    h.advance(1.0f);
    ve::Node* mapButton = panel->getButton(SettingPanel::kMapButton);
    ASSERT_NE(mapButton, nullptr);
    EXPECT_NE(mapButton->getActionByTag(SettingPanel::kPulseActionTag), nullptr);
    for (const char* sound : {"soap rub.mp3", "Shower.mp3", "particle_sparkle.mp3"})
        EXPECT_GT(menus_test::timesPlayed(sound), 0u) << sound;

    // The pulsing map button takes the player to the map, where the makeup is open.
    h.tapNode(mapButton);
    h.advance(0.5f + menus_test::kFadeAndFrame + 0.5f);
    auto* back = running<Level_Screen>(h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getPiece(2)->getOpacity(), 255);
    EXPECT_TRUE(h.unknownAssets().empty());
}

}  // namespace
