// One road of a player through the menus, from launch to a phase and back to the map, with
// every image and sound the menus use checked against the art set on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/widgets/MenuItem.h"
#include "game/app/GameGlobals.h"
#include "game/menus/Level_Screen.h"
#include "game/menus/Level_Screen_Girl.h"
#include "game/menus/Main_Scrren.h"
#include "game/phases/spa_makeup/spa_View.h"
#include "game/services/SettingPanel.h"
#include "tests/game/menus/MenuSteps.h"

namespace {

using namespace menus_test;

TEST(PlayThrough, FromTheSplashToTheSpaAndBackToTheMap) {
    GameHarness h;
    launchToTitle(h);
    ASSERT_NE(running<Main_Scrren>(h), nullptr);
    h.advance(kTitleReady);
    h.tapNode(h.findImage("mainscreen_Play_2.png"));
    h.advance(1.0f + kFadeAndFrame);

    auto* girls = running<Level_Screen_Girl>(h);
    ASSERT_NE(girls, nullptr);
    h.tapNode(girls->getNextArrow());
    h.advance(0.8f);
    h.tap({341, 549});
    h.advance(0.5f + kFadeAndFrame);
    EXPECT_EQ(Which_char_Girl, 2);

    auto* map = running<Level_Screen>(h);
    ASSERT_NE(map, nullptr);
    h.advance(1.0f);
    h.tapNode(map->getPiece(1));
    h.advance(0.5f + kFadeAndFrame);

    auto* spa = running<spa_View>(h);
    ASSERT_NE(spa, nullptr);
    SettingPanel* panel = spa->getSettingPanel();
    h.tapNode(panel->getButton(SettingPanel::kMenuButton));
    h.advance(0.6f);
    h.tapNode(panel->getButton(SettingPanel::kSoundButton));
    h.advance(0.4f);
    h.tapNode(panel->getButton(SettingPanel::kSoundButton));
    h.advance(0.4f);
    EXPECT_TRUE(isMusicOn);
    h.tapNode(panel->getButton(SettingPanel::kMapButton));
    h.advance(0.5f + kFadeAndFrame);
    EXPECT_NE(running<Level_Screen>(h), nullptr);

    // Every sound started on the way is a sound of the art set (the harness fails otherwise),
    // and the ones the menus own were among them.
    const std::vector<std::string> sounds = h.takeSounds();
    for (const char* file :
         {"bg_music.mp3", "title.mp3", "tap button.mp3", "particle_sparkle.mp3"}) {
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), file), sounds.end()) << file;
    }
    EXPECT_TRUE(h.unknownAssets().empty());
}

}  // namespace
