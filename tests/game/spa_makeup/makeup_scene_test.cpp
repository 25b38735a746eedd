// The makeup scene as it opens and as its pages and categories are switched: the face in its
// drawing order from the stored choices, the lists, the panels coming in, the input gate, the
// arrows, the highlight and the category buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/services/SpriteWithHue.h"
#include "tests/game/spa_makeup/MakeupSteps.h"

namespace {

using namespace makeup_test;

float hueOf(float tint) {
    return static_cast<float>(tint * 2.0 * std::numbers::pi);
}

bool parked(const ve::Node* node) {
    const ve::Vec2 p = node->getPosition();
    return p.x >= 9000 && p.x <= 9999 && p.y >= 9000 && p.y <= 9999;
}

TEST(MakeupScene, TheFaceIsDrawnInItsOrderFromTheStoredChoicesAndTints) {
    GameHarness h;
    menus_test::launchToTitle(h);
    Which_char_Girl = 4;
    Blush_count = 3;
    EyeShadow_Count = 5;
    EyeBrow_Count = 2;
    EyeLash_Count = 7;
    Dressup_int[9] = 4;
    Eyeball_count = 1;
    Lip_Count = 9;
    Dressup_int[7] = 6;
    Dressup_int[13] = 2;
    EyeLiner_Count = 8;
    for (int m = 1; m <= 10; ++m)
        MakeUpItemColor[m] = 0.05f * static_cast<float>(m);
    menus_test::enter(h, [] { return Makeup::createScene(); });
    auto* mk = running<Makeup>(h);
    ASSERT_NE(mk, nullptr);

    std::vector<std::string> faceOrder;
    for (ve::Node* n : h.allNodes())
        if (auto* s = dynamic_cast<ve::Sprite*>(n);
            s && s->getParent() && s->getParent() == mk->getFaceImage(1)->getParent())
            faceOrder.push_back(s->getFileName());
    const std::vector<std::string> expected = {
        "MV_Cha_4_White_Eye.png", "MV_girl_4_body.png",     "MV_use_item_4_6_1.png",
        "MV_use_item_4_2_5.png",  "MV_use_item_4_10_8.png", "MV_use_item_4_4_7.png",
        "MV_use_item_4_3_2.png",  "MV_use_item_1_3.png",    "MV_use_item_4_7_9.png",
        "MV_use_item_9_2.png",    "MV_use_item_4_5_4.png",  "MV_use_item_8_6.png"};
    EXPECT_EQ(faceOrder, expected);

    for (int m = 1; m <= 10; ++m) {
        SpriteWithHue* part = mk->getFaceImage(m);
        ASSERT_NE(part, nullptr) << "category " << m;
        EXPECT_FLOAT_EQ(part->getHue(), hueOf(0.05f * static_cast<float>(m))) << "category " << m;
        EXPECT_EQ(part->getPosition(), ve::Vec2(320, 568)) << "category " << m;
        EXPECT_TRUE(GameHarness::isShown(part)) << "category " << m;
    }
    EXPECT_EQ(mk->getFaceImage(1)->getParent()->getPosition(), ve::Vec2(15, -10));
    // Opening the scene changes no choice and no tint.
    EXPECT_EQ(Blush_count, 3);
    EXPECT_FLOAT_EQ(MakeUpItemColor[1], 0.05f);
}

// Categories 5, 8 and 9 show what the dress-up wore there, up to its variant 10; a variant with
// no face image shows the category's variant 0 and says so once.
struct StoredVariant {
    const char* name;
    int category;
    int variant;
    const char* shown;
    bool logs;
};

void PrintTo(const StoredVariant& c, std::ostream* os) {
    *os << c.name;
}

class MakeupStoredVariant : public testing::TestWithParam<StoredVariant> {};

TEST_P(MakeupStoredVariant, ShowsTheDressUpVariantOrVariantZero) {
    const StoredVariant& c = GetParam();
    GameHarness h;
    menus_test::launchToTitle(h);
    Which_char_Girl = 2;
    Makeup::variantGlobal(c.category) = c.variant;
    h.clearLogs();
    menus_test::enter(h, [] { return Makeup::createScene(); });
    auto* mk = running<Makeup>(h);
    ASSERT_NE(mk, nullptr);
    EXPECT_EQ(mk->getFaceImage(c.category)->getFileName(), c.shown);
    EXPECT_EQ(h.countLogs("no face image"), c.logs ? 1u : 0u);
    EXPECT_TRUE(h.missingAssets().empty());
    EXPECT_EQ(Makeup::variantGlobal(c.category), c.variant) << "the stored variant stays";
}

INSTANTIATE_TEST_SUITE_P(
    Categories, MakeupStoredVariant,
    testing::Values(StoredVariant{"Hair10", 5, 10, "MV_use_item_2_5_10.png", false},
                    StoredVariant{"Clothing7Variant10", 8, 10, "MV_use_item_8_10.png", false},
                    StoredVariant{"Clothing13Variant6", 9, 6, "MV_use_item_9_6.png", false},
                    StoredVariant{"Clothing13Unknown", 9, 14, "MV_use_item_9_0.png", true},
                    StoredVariant{"HairUnknown", 5, 17, "MV_use_item_2_5_0.png", true},
                    StoredVariant{"LipsNone", 7, 0, "MV_use_item_2_7_0.png", false}),
    [](const testing::TestParamInfo<StoredVariant>& info) { return info.param.name; });

TEST(MakeupScene, EveryListHoldsNineItemsAndTheNoneEntryOnTopScrolledToItsTopEnd) {
    GameHarness h;
    Makeup* mk = openMakeup(h, 3, 0.0f);
    ASSERT_NE(mk, nullptr);
    for (int m = 1; m <= 10; ++m) {
        ve::ScrollView* list = mk->getList(m);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getParent(), mk->getThumbPanel());
        EXPECT_EQ(list->getPosition(), m == 1 ? ve::Vec2(35, 70) : ve::Vec2(300, 70)) << m;
        EXPECT_EQ(list->getViewSize(), ve::Size(95, 570));
        EXPECT_EQ(list->getContentSize(), ve::Size(135, 1050)) << m;
        EXPECT_EQ(list->getContentOffset(), ve::Vec2(0, 570 - 1050)) << m;
        for (int j = 1; j <= 10; ++j) {
            ve::Sprite* entry = mk->getEntry(m, j);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->getFileName(), Makeup::thumbImageName(m, j));
            EXPECT_EQ(entry->getPosition(), ve::Vec2(50, 105.0f * static_cast<float>(j - 1) + 45))
                << "category " << m << " entry " << j;
        }
    }
    EXPECT_EQ(mk->getEntry(4, 10)->getFileName(), "thumb_none.png");
    EXPECT_EQ(mk->getEntry(3, 2)->getFileName(), "MV_girl_3_thumb_item_3_2.png");
    EXPECT_EQ(mk->getEntry(4, 2)->getFileName(), "MV_thumb_item_4_2.png");
    // Scrolled to the top: the none entry is seen and entry 1 is not, once the panel is in.
    h.advance(1.5f);
    EXPECT_TRUE(reachable(mk, 10));
    EXPECT_TRUE(reachable(mk, 6));
    EXPECT_FALSE(reachable(mk, 1));
}

TEST(MakeupScene, PanelsComeInAndTheColourPanelStaysHiddenUntilItGrows) {
    GameHarness h;
    menus_test::launchToTitle(h);
    MakeUpItemColor[1] = 0.4f;
    menus_test::enter(h, [] { return Makeup::createScene(); });
    auto* mk = running<Makeup>(h);
    ASSERT_NE(mk, nullptr);
    EXPECT_FLOAT_EQ(mk->getSlider()->getValue(), 0.4f) << "the slider starts at category 1's tint";
    EXPECT_EQ(mk->getColourPanel()->getScaleX(), 0.0f) << "hidden although its value was set";
    EXPECT_FALSE(GameHarness::isShown(mk->getColourPanel()) &&
                 GameHarness::worldBox(mk->getColourPanel()).size.width > 0);
    EXPECT_EQ(mk->getThumbPanel()->getPosition(), ve::Vec2(800, 625));
    h.advance(1.8f);
    EXPECT_EQ(mk->getColourPanel()->getScaleX(), 0.0f);
    EXPECT_EQ(mk->getThumbPanel()->getPosition(), ve::Vec2(575, 625));
    // The hidden slider takes no finger: a drag where it will be changes no tint.
    h.drag({50, 420}, {50, 760}, 5);
    EXPECT_FLOAT_EQ(MakeUpItemColor[1], 0.4f);
    EXPECT_EQ(mk->getColourPanel()->getScaleX(), 0.0f);
    h.advance(0.8f);
    EXPECT_FLOAT_EQ(mk->getColourPanel()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(mk->getColourPanel()->getRotation(), -90.0f);
    EXPECT_FLOAT_EQ(MakeUpItemColor[1], 0.4f);
}

TEST(MakeupScene, TouchesDuringTheFirstOneAndAHalfSecondsDoNothing) {
    GameHarness h;
    Makeup* mk = openMakeup(h, 1, 1.45f);
    ASSERT_NE(mk, nullptr);
    ASSERT_TRUE(reachable(mk, 8)) << "the thumbnail panel is in";
    h.takeSounds();
    h.tap(centreOf(mk->getEntry(1, 8)));
    h.tap(centreOf(mk->getNextArrow()));
    h.frames(1);
    EXPECT_EQ(Blush_count, 0);
    EXPECT_EQ(mk->getCurrentPage(), 0);
    EXPECT_TRUE(h.takeSounds().empty());

    h.advance(0.1f);
    h.tap(centreOf(mk->getEntry(1, 8)));
    h.frames(1);
    EXPECT_EQ(Blush_count, 8);
}

TEST(MakeupScene, ArrowsPageThroughTheCategoriesAndDimAtTheEnds) {
    GameHarness h;
    Makeup* mk = openMakeup(h);
    ASSERT_NE(mk, nullptr);
    EXPECT_EQ(mk->getPreviousArrow()->getOpacity(), 150);
    EXPECT_EQ(mk->getNextArrow()->getOpacity(), 255);
    EXPECT_TRUE(mk->getNextArrow()->isFlippedX());
    EXPECT_FALSE(parked(mk->getHighlight()));
    EXPECT_EQ(mk->getHighlight()->getPosition(), ve::Vec2(219, 121)) << "on button 1";

    // The dimmed previous arrow ignores taps.
    h.takeSounds();
    h.tap(centreOf(mk->getPreviousArrow()));
    h.frames(2);
    EXPECT_EQ(mk->getCurrentPage(), 0);
    EXPECT_TRUE(h.takeSounds().empty());

    for (int page = 1; page <= 4; ++page) {
        h.tap(centreOf(mk->getNextArrow()));
        h.frames(1);
        EXPECT_EQ(mk->getCurrentPage(), page);
        EXPECT_TRUE(parked(mk->getHighlight())) << "the highlight leaves during a slide";
        // Mid-slide: the page being left still answers, the new one not yet.
        EXPECT_EQ(mk->getCategoryButton(2 * page - 1)->getOpacity(), 255) << page;
        EXPECT_EQ(mk->getCategoryButton(2 * page + 1)->getOpacity(), 254) << page;
        // A second tap during the slide is ignored.
        h.tap(centreOf(mk->getNextArrow()));
        EXPECT_EQ(mk->getCurrentPage(), page);
        h.advance(kPageSlid);
        EXPECT_EQ(mk->getPageContainer()->getPosition(), ve::Vec2(-640.0f * page, 0));
        EXPECT_EQ(mk->getCategoryButton(2 * page + 1)->getOpacity(), 255) << page;
        EXPECT_EQ(mk->getCategoryButton(2 * page + 2)->getOpacity(), 255) << page;
        EXPECT_EQ(mk->getCategoryButton(2 * page - 1)->getOpacity(), 254) << page;
        EXPECT_TRUE(parked(mk->getHighlight())) << "category 1 is not on page " << page;
    }
    EXPECT_EQ(mk->getNextArrow()->getOpacity(), 150);
    EXPECT_EQ(mk->getPreviousArrow()->getOpacity(), 255);
    h.tap(centreOf(mk->getNextArrow()));
    h.advance(kPageSlid);
    EXPECT_EQ(mk->getCurrentPage(), 4);

    // Back to page 0: the highlight returns onto button 1 when that slide ends.
    for (int page = 3; page >= 0; --page) {
        h.tap(centreOf(mk->getPreviousArrow()));
        h.advance(kPageSlid);
        EXPECT_EQ(mk->getCurrentPage(), page);
    }
    EXPECT_EQ(mk->getPreviousArrow()->getOpacity(), 150);
    EXPECT_EQ(mk->getHighlight()->getPosition(), ve::Vec2(219, 121));
    EXPECT_EQ(h.countLogs("missing asset"), 0u);
}

TEST(MakeupScene, ACategoryButtonSwitchesTheListTheSliderAndTheHighlight) {
    GameHarness h;
    menus_test::launchToTitle(h);
    MakeUpItemColor[2] = 0.3f;
    MakeUpItemColor[4] = 0.6f;
    menus_test::enter(h, [] { return Makeup::createScene(); });
    h.advance(kPanelsIn);
    auto* mk = running<Makeup>(h);
    ASSERT_NE(mk, nullptr);

    // The current category's own button answers nothing.
    h.takeSounds();
    h.tap(centreOf(mk->getCategoryButton(1)));
    h.frames(1);
    EXPECT_TRUE(h.takeSounds().empty());
    EXPECT_EQ(mk->getCurrentCategory(), 1);

    tapCategory(h, mk, 2);
    EXPECT_EQ(mk->getCurrentCategory(), 2);
    EXPECT_EQ(h.takeSounds(), std::vector<std::string>{"tap button.mp3"});
    EXPECT_EQ(mk->getList(1)->getPosition(), ve::Vec2(300, 45));
    EXPECT_EQ(mk->getList(2)->getPosition(), ve::Vec2(35, 70));
    EXPECT_FLOAT_EQ(mk->getSlider()->getValue(), 0.3f);
    EXPECT_FLOAT_EQ(MakeUpItemColor[2], 0.3f);
    EXPECT_EQ(mk->getHighlight()->getPosition(), ve::Vec2(468, 113));

    // A button on another page, after paging: scrolled back to its top end over 1 s.
    h.advance(0.5f);
    tapCategory(h, mk, 4);
    EXPECT_EQ(mk->getCurrentCategory(), 4);
    EXPECT_FLOAT_EQ(mk->getSlider()->getValue(), 0.6f);
    EXPECT_EQ(mk->getHighlight()->getPosition(), ve::Vec2(453, 100));
    scrollTo(h, mk, 1);
    ASSERT_TRUE(reachable(mk, 1));
    tapCategory(h, mk, 3);
    tapCategory(h, mk, 4);
    EXPECT_FALSE(reachable(mk, 10)) << "still on its way up";
    h.advance(1.05f);
    EXPECT_EQ(mk->getList(4)->getContentOffset(), ve::Vec2(0, -480));
    EXPECT_TRUE(reachable(mk, 10));
}

// During a slide the page being left still answers; a category chosen there gets the highlight
// back only when a slide ends on its page, never at a point its button is sliding away from.
TEST(MakeupScene, ACategoryChosenMidSlideGetsItsHighlightWhenItsPageIsBack) {
    GameHarness h;
    Makeup* mk = openMakeup(h);
    ASSERT_NE(mk, nullptr);
    h.tap(centreOf(mk->getNextArrow()));
    h.advance(0.1f);
    const ve::Vec2 button2 = centreOf(mk->getCategoryButton(2));
    EXPECT_LT(button2.x, 468 - 50) << "on its way out";
    h.tap(button2);
    h.frames(1);
    EXPECT_EQ(mk->getCurrentCategory(), 2);
    EXPECT_TRUE(parked(mk->getHighlight()));
    h.advance(kPageSlid);
    EXPECT_EQ(mk->getCurrentPage(), 1);
    EXPECT_TRUE(parked(mk->getHighlight()));
    h.tap(centreOf(mk->getPreviousArrow()));
    h.advance(kPageSlid);
    EXPECT_EQ(mk->getHighlight()->getPosition(), ve::Vec2(468, 113));
}

// A scene being left keeps running through the 0.5 s fade: its delayed touch enabling does not
// run any more, so it takes no input on its way out.
TEST(MakeupScene, ALeftSceneKeepsItsTouchesOff) {
    GameHarness h;
    Makeup* mk = openMakeup(h, 1, 1.2f);
    ASSERT_NE(mk, nullptr);
    ve::RefPtr<Makeup> keep(mk);
    h.back();
    h.frames(1);
    h.advance(0.4f);  // 1.6 s: past the scene's own 1.5 s, still in the fade
    EXPECT_EQ(running<Makeup>(h), nullptr);
    EXPECT_FALSE(mk->isTouchEnabled());
    h.advance(0.5f);
    EXPECT_FALSE(mk->isTouchEnabled());
    EXPECT_FALSE(mk->isRunning());
}

}  // namespace
