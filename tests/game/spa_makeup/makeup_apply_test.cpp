// Applying makeup as a player: a whole visit through the ten categories with their tints, the
// none entry, taps that choose nothing (the selected entry, a scroll, a slip of the finger), the
// praise cooldown, and the completion that opens the dress-up on the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/platform/KeyValueStore.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/app/SavedKeys.h"
#include "game/services/SettingPanel.h"
#include "game/services/SpriteWithHue.h"
#include "tests/game/spa_makeup/MakeupSteps.h"
#include "tests/support/game/SceneSteps.h"

namespace {

using namespace makeup_test;

float hueOf(float tint) {
    return static_cast<float>(tint * 2.0 * std::numbers::pi);
}

int phaseThreeDone(const GameHarness& h) {
    return h.store().getIntegerForKey(saved_keys::phaseDone(3).c_str());
}

// The categories in the order a player meets them, with the item chosen in each.
struct Choice {
    int category;
    int item;
};
constexpr Choice kVisit[] = {{1, 8}, {2, 3}, {3, 9}, {4, 1}, {5, 6},
                             {6, 7}, {7, 2}, {8, 9}, {9, 5}, {10, 4}};

TEST(MakeupApply, AWholeVisitAppliesAllTenWithTheirTintsAndOpensTheDressUp) {
    GameHarness h;
    Makeup* mk = openMakeup(h, 2);
    ASSERT_NE(mk, nullptr);
    const std::vector<float> before(DressUpItemColor, DressUpItemColor + 20);

    int n = 0;
    for (const Choice& c : kVisit) {
        SCOPED_TRACE("category " + std::to_string(c.category));
        if (c.category != 1)
            tapCategory(h, mk, c.category);
        ASSERT_EQ(mk->getCurrentCategory(), c.category);
        h.takeSounds();
        tapEntry(h, mk, c.item);
        const std::vector<std::string> sounds = h.takeSounds();
        EXPECT_EQ(Makeup::variantGlobal(c.category), c.item);
        EXPECT_EQ(mk->getSelectedEntry(), c.item);
        EXPECT_EQ(mk->getFaceImage(c.category)->getFileName(),
                  Makeup::faceImageName(c.category, c.item));
        EXPECT_EQ(soundsMatching(sounds, "particle ").size(), 1u);
        EXPECT_GT(mk->getSparkle()->getParticleCount(), 0) << "the apply sparkle";
        EXPECT_EQ(mk->getSparkle()->getPosition(), ve::Vec2(335, 558)) << "on the face";
        EXPECT_FLOAT_EQ(mk->getSlider()->getValue(), 0.0f) << "a new choice starts untinted";

        // The tint: one drag of the knob.
        dragSlider(h, mk, 0.1f + 0.07f * static_cast<float>(c.category));
        const float v = mk->getSlider()->getValue();
        EXPECT_GT(v, 0.05f);
        EXPECT_FLOAT_EQ(MakeUpItemColor[c.category], v);
        EXPECT_FLOAT_EQ(mk->getFaceImage(c.category)->getHue(), hueOf(v));
        if (const int clothing = Makeup::mirroredClothing(c.category)) {
            EXPECT_FLOAT_EQ(DressUpItemColor[clothing], v);
        }

        ++n;
        EXPECT_EQ(phaseThreeDone(h), n == 10 ? 1 : 0);
        EXPECT_EQ(mk->getSettingPanel()->isOpen(), n == 10);
    }
    EXPECT_EQ(Dressup_int[9], 6);
    EXPECT_EQ(Dressup_int[7], 9);
    EXPECT_EQ(Dressup_int[13], 5);
    EXPECT_EQ(DressUpItemColor[9], MakeUpItemColor[5]);
    EXPECT_EQ(DressUpItemColor[7], MakeUpItemColor[8]);
    EXPECT_EQ(DressUpItemColor[13], MakeUpItemColor[9]);
    for (int c = 1; c < 20; ++c)
        if (c != 7 && c != 9 && c != 13) {
            EXPECT_EQ(DressUpItemColor[c], before[c]) << "clothing " << c << " untouched";
        }

    // Completion: the burst once, the background marked, the panel open with its map pulse.
    EXPECT_TRUE(mk->getBurst()->isActive());
    EXPECT_EQ(mk->getBackground()->getOpacity(), 254);
    EXPECT_EQ(h.missingAssets().size(), 0u);

    // Every later release runs the panel's opening again (its tap sound) and saves again.
    h.store().setIntegerForKey(saved_keys::phaseDone(3).c_str(), 0);
    h.advance(1.0f);
    h.takeSounds();
    h.tap({320, 700});
    h.frames(1);
    const std::vector<std::string> later = h.takeSounds();
    EXPECT_EQ(std::count(later.begin(), later.end(), "tap button.mp3"), 1);
    EXPECT_EQ(phaseThreeDone(h), 1);
    EXPECT_EQ(mk->getBackground()->getOpacity(), 254);

    // Saved for good: a new process on the same data still has it.
    ASSERT_TRUE(h.relaunch());
    EXPECT_EQ(phaseThreeDone(h), 1);
}

TEST(MakeupApply, TheNoneEntryShowsVariantZeroSilentlyAndKeepsTheCategoryApplied) {
    GameHarness h;
    Makeup* mk = openMakeup(h, 5);
    ASSERT_NE(mk, nullptr);
    tapCategory(h, mk, 2);
    tapEntry(h, mk, 7);
    dragSlider(h, mk, 0.5f);
    ASSERT_GT(MakeUpItemColor[2], 0.3f);
    EXPECT_TRUE(mk->isApplied(2));

    h.advance(1.0f);
    h.takeSounds();
    tapEntry(h, mk, 10);
    EXPECT_TRUE(h.takeSounds().empty()) << "no sound for none";
    EXPECT_EQ(EyeShadow_Count, 0);
    EXPECT_EQ(mk->getSelectedEntry(), 0);
    EXPECT_EQ(mk->getFaceImage(2)->getFileName(), "MV_use_item_5_2_0.png");
    EXPECT_FLOAT_EQ(MakeUpItemColor[2], 0.0f) << "the slider goes back to 0";
    EXPECT_FLOAT_EQ(mk->getFaceImage(2)->getHue(), 0.0f);
    EXPECT_TRUE(mk->isApplied(2)) << "none does not clear the applied flag";

    // Blush, a category shared by the girls, names its variant 0 without the girl.
    tapCategory(h, mk, 1);
    tapEntry(h, mk, 10);
    EXPECT_EQ(mk->getFaceImage(1)->getFileName(), "MV_use_item_1_0.png");
    EXPECT_FALSE(mk->isApplied(1));
}

TEST(MakeupApply, TheSelectedEntryAnswersNothingNotEvenThePulse) {
    GameHarness h;
    Makeup* mk = openMakeup(h);
    ASSERT_NE(mk, nullptr);
    tapEntry(h, mk, 8);
    dragSlider(h, mk, 0.6f);
    const float tint = MakeUpItemColor[1];
    ASSERT_GT(tint, 0.3f);
    h.advance(6.0f);
    h.takeSounds();

    h.tap(centreOf(mk->getEntry(1, 8)));
    h.frames(1);
    EXPECT_TRUE(h.takeSounds().empty());
    EXPECT_EQ(mk->getEntry(1, 8)->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(MakeUpItemColor[1], tint) << "the tint stays";

    // After a switch away and back, the first tap counts again (and resets the tint).
    tapCategory(h, mk, 2);
    tapCategory(h, mk, 1);
    EXPECT_FLOAT_EQ(mk->getSlider()->getValue(), tint);
    h.takeSounds();
    tapEntry(h, mk, 8);
    EXPECT_EQ(soundsMatching(h.takeSounds(), "particle ").size(), 1u);
    EXPECT_FLOAT_EQ(MakeUpItemColor[1], 0.0f);
}

// A release counts as a tap on the list only within 10 units of its press.
using vp::test::Slip;

class MakeupSlip : public testing::TestWithParam<Slip> {};

TEST_P(MakeupSlip, OnlyAReleaseNearItsPressChooses) {
    const Slip& c = GetParam();
    GameHarness h;
    Makeup* mk = openMakeup(h);
    ASSERT_NE(mk, nullptr);
    const ve::Vec2 at = centreOf(mk->getEntry(1, 7));
    h.takeSounds();
    vp::test::slip(h, at, c.dy);
    h.advance(1.0f);
    EXPECT_EQ(Blush_count, c.chooses ? 7 : 0);
    EXPECT_EQ(soundsMatching(h.takeSounds(), "particle ").size(), c.chooses ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Distances, MakeupSlip, testing::ValuesIn(vp::test::slipDistances()),
                         vp::test::slipName);

TEST(MakeupApply, ATapBesideTheListOrOutsideItsViewChoosesNothing) {
    GameHarness h;
    Makeup* mk = openMakeup(h);
    ASSERT_NE(mk, nullptr);
    // Entry 5 is partly hidden below the view's bottom edge: a tap there, outside the view.
    const ve::Rect view = listOnScreen(mk);
    h.tap({view.origin.x + 40, view.origin.y - 5});
    // The thumbnail panel's frame beside the list.
    h.tap({view.origin.x - 15, view.origin.y + 300});
    h.frames(1);
    EXPECT_EQ(Blush_count, 0);
    EXPECT_EQ(mk->getSelectedEntry(), 0);
}

TEST(MakeupApply, PraiseSoundsAtMostOnceEveryFiveSecondsWhileEachChoiceStillSparkles) {
    GameHarness h;
    Makeup* mk = openMakeup(h);
    ASSERT_NE(mk, nullptr);
    h.takeSounds();
    int praised = 0, pops = 0;
    auto choose = [&](int item) {
        tapEntry(h, mk, item);
        const std::vector<std::string> sounds = h.takeSounds();
        praised = static_cast<int>(soundsMatching(sounds, "appritation_").size());
        pops = static_cast<int>(soundsMatching(sounds, "particle ").size());
    };
    choose(6);
    EXPECT_EQ(praised, 1);
    EXPECT_EQ(pops, 1);
    choose(7);  // 0.45 s later
    EXPECT_EQ(praised, 0);
    EXPECT_EQ(pops, 1);
    h.advance(3.9f);
    choose(8);  // 4.8 s after the first
    EXPECT_EQ(praised, 0);
    EXPECT_EQ(pops, 1);
    h.advance(0.2f);
    choose(9);  // 5.45 s after the first
    EXPECT_EQ(praised, 1);
    EXPECT_EQ(pops, 1);
}

// The three categories the makeup shares with the dress-up keep both tints equal; the others
// leave the clothing tints alone.
struct Mirror {
    const char* name;
    int category;
    int clothing;  // 0: none
};

void PrintTo(const Mirror& c, std::ostream* os) {
    *os << c.name;
}

class MakeupMirror : public testing::TestWithParam<Mirror> {};

TEST_P(MakeupMirror, SliderChangesReachTheClothingTint) {
    const Mirror& c = GetParam();
    GameHarness h;
    Makeup* mk = openMakeup(h);
    ASSERT_NE(mk, nullptr);
    for (int i = 1; i < 20; ++i)
        DressUpItemColor[i] = 0.9f;
    tapCategory(h, mk, c.category);
    tapEntry(h, mk, 6);
    if (c.clothing) {
        EXPECT_FLOAT_EQ(DressUpItemColor[c.clothing], 0.0f) << "the choice resets both";
    }
    for (float target : {0.3f, 0.75f, 0.05f}) {
        dragSlider(h, mk, target);
        EXPECT_FLOAT_EQ(MakeUpItemColor[c.category], mk->getSlider()->getValue());
        if (c.clothing) {
            EXPECT_FLOAT_EQ(DressUpItemColor[c.clothing], MakeUpItemColor[c.category]);
        }
    }
    for (int i = 1; i < 20; ++i)
        if (i != c.clothing) {
            EXPECT_FLOAT_EQ(DressUpItemColor[i], 0.9f) << "clothing " << i;
        }
}

INSTANTIATE_TEST_SUITE_P(Categories, MakeupMirror,
                         testing::Values(Mirror{"Hair", 5, 9}, Mirror{"Clothing7", 8, 7},
                                         Mirror{"Clothing13", 9, 13}, Mirror{"Lips", 7, 0},
                                         Mirror{"Eyeliner", 10, 0}),
                         [](const testing::TestParamInfo<Mirror>& info) {
                             return info.param.name;
                         });

}  // namespace
