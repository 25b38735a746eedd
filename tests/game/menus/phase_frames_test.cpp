// The phase scenes as the map opens them today: each shows its background, carries its
// settings panel where and how its scene wants it, and has the effects helper and key handler
// of its own frame (or none, where the panel takes the key).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItem.h"
#include "game/app/GameGlobals.h"
#include "game/contest/Contest_View.h"
#include "game/phases/dressup_photo/Dressup_View.h"
#include "game/phases/dressup_photo/Photo_shoot.h"
#include "game/phases/spa_makeup/Makeup.h"
#include "game/phases/spa_makeup/spa_View.h"
#include "game/services/SceneFrame.h"
#include "game/services/SettingPanel.h"
#include "game/services/SpriteWithHue.h"
#include "game/services/helper_class.h"
#include "tests/game/menus/MenuSteps.h"

namespace {

using namespace menus_test;

// One scene's expectations, filled in by position in the table below. panelZ, unfold and helperZ
// are neighbouring ints, so swapping two of them still compiles and only the checks would show it.
struct FrameCase {
    const char* name;
    // Called inside the test body, after the harness has launched the game; the table itself holds
    // only the function and no scene.
    std::function<ve::Scene*()> make;
    // Each image is expected at (320, 568), the middle of the 640 by 1136 view.
    std::vector<std::string> images;  // shown from the start
    ve::Vec2 panelAt;
    int panelZ;
    int unfold;
    // The test takes anything below 0 as no helper; 0 is a real order, as the Spa row uses it.
    int helperZ;  // -1: no helper
    bool ownKeyHandler;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FrameCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

class PhaseFrame : public testing::TestWithParam<FrameCase> {};

// One body for every row: launch to the title, replace the scene without a fade, run one frame and
// look at the stage. No more time passes, so whatever a scene builds later than its first frame is
// not seen here.
TEST_P(PhaseFrame, ShowsItsBackgroundAndCarriesItsPanel) {
    const FrameCase& c = GetParam();
    GameHarness h;
    launchToTitle(h);
    enter(h, c.make);
    // Asked for by the type the rows have in common, whose getters give the helper and the
    // listeners checked below.
    auto* layer = running<SceneFrame>(h);
    ASSERT_NE(layer, nullptr);

    for (const std::string& image : c.images) {
        ve::Sprite* sprite = h.findImage(image);
        ASSERT_NE(sprite, nullptr) << image;
        EXPECT_TRUE(GameHarness::isShown(sprite)) << image;
        EXPECT_EQ(sprite->getPosition(), ve::Vec2(320, 568)) << image;
    }

    auto panels = h.findAll<SettingPanel>();
    // Asserted before front() is called, which is undefined on an empty vector. A second panel
    // left on stage would fail here too.
    ASSERT_EQ(panels.size(), 1u);
    SettingPanel* panel = panels.front();
    EXPECT_EQ(panel->getParent(), layer);
    EXPECT_EQ(panel->getPosition(), c.panelAt);
    EXPECT_EQ(panel->getLocalZOrder(), c.panelZ);
    EXPECT_EQ(panel->getUnfoldDirection(), c.unfold);
    EXPECT_TRUE(GameHarness::isShown(panel->getButton(SettingPanel::kMenuButton)));

    // Both directions are checked: a row without a helper must get null, and a row with one must
    // have it as a child of the layer, at the given order.
    helper_class* helper = layer->getEffectsHelper();
    if (c.helperZ < 0) {
        EXPECT_EQ(helper, nullptr);
    } else {
        ASSERT_NE(helper, nullptr);
        EXPECT_EQ(helper->getParent(), layer);
        EXPECT_EQ(helper->getLocalZOrder(), c.helperZ);
        EXPECT_NE(helper->getHintHand(), nullptr) << "its hint is started";
    }
    // Compared as booleans, so a key handler where the panel should take the key fails just as a
    // lacking one does where the scene needs its own.
    EXPECT_EQ(layer->getKeyboardListener() != nullptr, c.ownKeyHandler);
    EXPECT_NE(layer->getTouchListener(), nullptr);
}

// The rows differ in few places. Dressup stands 15 units further left, lies at 1001 and unfolds
// downwards, while Makeup and Dressup have no helper. Only PhotoShoot and Contest bring their own
// key handler.
INSTANTIATE_TEST_SUITE_P(Scenes, PhaseFrame,
                         testing::Values(FrameCase{"Spa",
                                                   [] { return spa_View::createScene(); },
                                                   {"spa_bg.png"},
                                                   {-320, 570},
                                                   100,
                                                   SettingPanel::kUnfoldRight,
                                                   0,
                                                   false},
                                         FrameCase{"Makeup",
                                                   [] { return Makeup::createScene(); },
                                                   {"MV_BG.png"},
                                                   {-320, 570},
                                                   100,
                                                   SettingPanel::kUnfoldRight,
                                                   -1,
                                                   false},
                                         FrameCase{"Dressup",
                                                   [] { return Dressup_View::createScene(); },
                                                   {"dressup_use_item_1_0.png"},
                                                   {-335, 570},
                                                   1001,
                                                   SettingPanel::kUnfoldDown,
                                                   -1,
                                                   false},
                                         FrameCase{"PhotoShoot",
                                                   [] { return Photo_shoot::createScene(); },
                                                   {"dressup_use_item_1_1.png"},
                                                   {-320, 570},
                                                   100,
                                                   SettingPanel::kUnfoldRight,
                                                   1001,
                                                   true},
                                         FrameCase{"Contest",
                                                   [] { return Contest_View::createScene(); },
                                                   {"dressup_use_item_1_7.png", "Context_BG.png"},
                                                   {-320, 570},
                                                   100,
                                                   SettingPanel::kUnfoldRight,
                                                   1001,
                                                   true}),
                         [](const testing::TestParamInfo<FrameCase>& info) {
                             // Becomes part of the test's name, so each row's name must be unique
                             // and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// A plain TEST can share the name PhaseFrame because the parameterised suite is registered as
// Scenes/PhaseFrame.
TEST(PhaseFrame, TheSpaPublishesItsHelperAboveTheSceneWhileItRuns) {
    GameHarness h;
    launchToTitle(h);
    enter(h, [] { return spa_View::createScene(); });
    auto* spa = running<spa_View>(h);
    ASSERT_NE(spa, nullptr);
    EXPECT_EQ(help_spa, spa->getEffectsHelper());
    // The spa's helper has local order 0 in the table above; the height meant here comes from its
    // global order.
    EXPECT_FLOAT_EQ(spa->getEffectsHelper()->getGlobalZOrder(), 1000);
    // Left, the scene takes its helper with it and the global forgets it.
    enter(h, [] { return Makeup::createScene(); });
    // Gives the replaced scene time to go before the global is read. From the replacement on, spa
    // may point to a destroyed scene, so only help_spa is looked at.
    h.advance(0.1f);
    EXPECT_EQ(help_spa, nullptr);
}

TEST(PhaseFrame, TheDressupBackdropIsTheWornOne) {
    GameHarness h;
    launchToTitle(h);
    // Set before the scene is made, since the backdrop is chosen from it: entry 1 holding 4 gives
    // dressup_use_item_1_4.png. The Dressup row above sets nothing and expects the image ending in
    // 1_0.
    Dressup_int[1] = 4;
    enter(h, [] { return Dressup_View::createScene(); });
    auto* dressup = running<Dressup_View>(h);
    ASSERT_NE(dressup, nullptr);
    ASSERT_NE(dressup->getBackdrop(), nullptr);
    EXPECT_EQ(dressup->getBackdrop()->getFileName(), "dressup_use_item_1_4.png");
    EXPECT_EQ(dressup->getBackdrop()->getLocalZOrder(), 0);
}

}  // namespace
