// What the makeup chose, seen in the later scenes: the dress-up and the photo shoot compose the
// girl with the chosen makeup variants and tints, and with the clothing of categories 9, 7 and
// 13 that the makeup set, tinted as the makeup left them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/phases/dressup_photo/Dressup_View.h"
#include "game/phases/dressup_photo/Photo_shoot.h"
#include "game/services/ComposedGirl.h"
#include "game/services/SpriteWithHue.h"
#include "tests/game/spa_makeup/MakeupSteps.h"

namespace {

using namespace makeup_test;

struct Later {
    const char* name;
    // Builds the scene to enter; `girl` then finds the composed figure in the running scene, or
    // gives null if another scene is running.
    std::function<ve::Scene*()> make;
    std::function<ComposedGirl*(const GameHarness&)> girl;
};

// GoogleTest calls this to show the parameter by name in its messages.
void PrintTo(const Later& c, std::ostream* os) {
    *os << c.name;
}

class MakeupLater : public testing::TestWithParam<Later> {};

TEST_P(MakeupLater, ShowsTheChosenMakeupAndTints) {
    const Later& c = GetParam();
    GameHarness h;
    Makeup* mk = openMakeup(h, 3);
    ASSERT_NE(mk, nullptr);
    // Lips, eye shadow and the three clothing categories, each tinted.
    const struct {
        int category;
        int item;
        float tint;
    } kChoices[] = {{2, 6, 0.3f}, {5, 7, 0.45f}, {7, 9, 0.6f}, {8, 8, 0.25f}, {9, 6, 0.7f}};
    for (const auto& choice : kChoices) {
        tapCategory(h, mk, choice.category);
        // The entry comes before the slider because choosing an entry sets the tint back to 0.
        tapEntry(h, mk, choice.item);
        dragSlider(h, mk, choice.tint);
    }
    // Indexed by category, 1 to 10, with slot 0 unused. The values are read back because a drag
    // only lands near the tint asked for, and they are copied before the scene changes so that
    // later writes to the globals would be noticed.
    float tints[11] = {};
    for (const auto& choice : kChoices)
        tints[choice.category] = MakeUpItemColor[choice.category];

    menus_test::enter(h, c.make);
    h.advance(1.0f);
    ComposedGirl* girl = c.girl(h);
    ASSERT_NE(girl, nullptr);
    for (int m : {2, 7}) {
        SpriteWithHue* part = girl->hueMakeup(m);
        ASSERT_NE(part, nullptr) << "makeup " << m;
        // The variants 6 and 9 repeat the items chosen above for categories 2 and 7; change them
        // together.
        EXPECT_EQ(part->getFileName(), ComposedGirl::makeupImage(m, 3, m == 2 ? 6 : 9));
        EXPECT_FLOAT_EQ(part->getHue(), ComposedGirl::hueOf(tints[m])) << "makeup " << m;
    }
    // Ties each clothing category to the makeup category that set it. Clothing 9, for example,
    // comes from makeup 5, where item 7 was chosen, so it must show variant 7 with the tint of
    // category 5.
    const struct {
        int clothing;
        int makeup;
        int variant;
    } kClothing[] = {{9, 5, 7}, {7, 8, 8}, {13, 9, 6}};
    for (const auto& k : kClothing) {
        SpriteWithHue* part = girl->hueClothing(k.clothing);
        ASSERT_NE(part, nullptr) << "clothing " << k.clothing;
        EXPECT_EQ(part->getFileName(), ComposedGirl::clothingImage(k.clothing, k.variant, 3));
        EXPECT_FLOAT_EQ(part->getHue(), ComposedGirl::hueOf(tints[k.makeup]))
            << "clothing " << k.clothing;
        // Entering the later scene must leave the stored tint as it was, not just draw it
        // correctly.
        EXPECT_FLOAT_EQ(DressUpItemColor[k.clothing], tints[k.makeup]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, MakeupLater,
    testing::Values(Later{"DressUp", [] { return Dressup_View::createScene(); },
                          [](const GameHarness& h) {
                              auto* scene = running<Dressup_View>(h);
                              return scene ? scene->getGirl() : nullptr;
                          }},
                    Later{"PhotoShoot", [] { return Photo_shoot::createScene(); },
                          [](const GameHarness& h) {
                              auto* scene = running<Photo_shoot>(h);
                              return scene ? scene->getGirl() : nullptr;
                          }}),
    [](const testing::TestParamInfo<Later>& info) { return info.param.name; });

}  // namespace
