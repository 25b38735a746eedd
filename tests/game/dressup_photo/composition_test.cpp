// The dressed girl's composition: the 26 parts in their order with their images, scales and
// positions, the hue tints, the visibility rules (and the dress-up clearing), the plain-sprite
// and holding-layer options the contest uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameGlobals.h"
#include "game/services/ComposedGirl.h"
#include "game/services/SpriteWithHue.h"
#include "tests/support/game/GameHarness.h"

namespace {

using vp::test::GameHarness;

// A launched game showing an empty scene the girls are put into.
class Composition : public testing::Test {
protected:
    // The opening is given time to run, then an empty scene takes over and one frame passes before
    // a test adds a girl. A failed launch ends here, and GoogleTest then skips the test body.
    void SetUp() override {
        ASSERT_TRUE(h.launch());
        h.advance(2.5f);
        stage = ve::Scene::create();
        ve::Director::getInstance()->replaceScene(stage);
        h.frames(1);
    }

    // The look is read from the game's globals at the moment of this call, so a test sets its
    // variants, tints and girl number first; later changes to the globals go through the girl's
    // setters instead.
    ComposedGirl* compose(const ComposedGirl::Options& options = {}) {
        ComposedGirl* girl = ComposedGirl::addTo(stage, GirlLook::player(), options);
        h.frames(1);
        return girl;
    }

    // Lists the file names in child order, which is what the stacking test compares; children that
    // are not sprites are passed over.
    static std::vector<std::string> images(const ComposedGirl* girl) {
        std::vector<std::string> names;
        for (ve::Node* child : girl->getChildren())
            if (auto* s = dynamic_cast<ve::Sprite*>(child))
                names.push_back(s->getFileName());
        return names;
    }

    // GoogleTest builds a new fixture for each test, so each one gets its own harness and launch.
    GameHarness h;
    ve::Scene* stage = nullptr;
};

// With girl 3 chosen, the images that depend on the girl stand out by their number: both body
// images, the makeup except number 1, and clothing category 9.
TEST_F(Composition, AllVariantsZeroStacksEveryIndexZeroImageInOrder) {
    Which_char_Girl = 3;
    ComposedGirl* girl = compose();
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(girl->getParent(), stage);
    EXPECT_EQ(girl->getLocalZOrder(), 10);

    // Two body images come first, then seven makeup parts, then clothing 2 to 18 in drawing order,
    // 26 in all. Makeup 5 is absent because it is clothing 9.
    const std::vector<std::string> expected = {
        "Dressup_char_3_white_part.png", "Dressup_char_3.png",         "DV_use_item_3_6_0.png",
        "DV_use_item_3_2_0.png",         "DV_use_item_3_10_0.png",     "DV_use_item_3_4_0.png",
        "DV_use_item_3_3_0.png",         "DV_use_item_1_0.png",        "DV_use_item_3_7_0.png",
        "dressup_use_item_12_0.png",     "dressup_use_item_16_0.png",  "dressup_use_item_2_0.png",
        "dressup_use_item_18_0.png",     "dressup_use_item_10_0.png",  "dressup_use_item_3_0.png",
        "dressup_use_item_8_0.png",      "dressup_use_item_14_0.png",  "dressup_use_item_13_0.png",
        "dressup_use_item_4_0.png",      "dressup_use_item_11_0.png",  "dressup_use_item_15_0.png",
        "dressup_use_item_5_0.png",      "dressup_use_item_3_9_0.png", "dressup_use_item_7_0.png",
        "dressup_use_item_6_0.png",      "dressup_use_item_17_0.png",
    };
    EXPECT_EQ(images(girl), expected);
    // Nothing worn: only category 11 is hidden (rule 2), every other part is on.
    for (int c = 2; c <= 18; ++c)
        EXPECT_EQ(girl->isClothingVisible(c), c != 11) << "category " << c;
    EXPECT_TRUE(girl->body()->isVisible());
    EXPECT_TRUE(h.unknownAssets().empty());
}

TEST_F(Composition, PartsStandAtTheGirlCentreWithTheirScalesAndCategory6Higher) {
    ComposedGirl* girl = compose();
    ASSERT_NE(girl, nullptr);
    // Rows 0 and 1 are the two body images, so the hue sprites start at row 2. The row number
    // follows the order of stack(), not the category number.
    for (int i = 0; i < ComposedGirl::kPartCount; ++i) {
        ve::Sprite* s = girl->part(i);
        ASSERT_NE(s, nullptr) << "row " << i;
        const ComposedGirl::Part p = ComposedGirl::stack()[i];
        const bool raised = p.kind == ComposedGirl::Kind::Clothing && p.number == 6;
        EXPECT_EQ(s->getPosition(), ve::Vec2(320, raised ? 578 : 568)) << s->getFileName();
        EXPECT_FLOAT_EQ(s->getScaleX(), 1) << s->getFileName();
        EXPECT_FLOAT_EQ(s->getScaleY(), 1) << s->getFileName();
        // The body is plain; every makeup and clothing part is a hue sprite.
        EXPECT_EQ(dynamic_cast<SpriteWithHue*>(s) != nullptr, i >= 2) << s->getFileName();
    }
    // The world box of category 6 sits 10 units above the others (all images are full figures
    // of the same size).
    const ve::Rect six = GameHarness::worldBox(girl->clothing(6));
    const ve::Rect seventeen = GameHarness::worldBox(girl->clothing(17));
    EXPECT_FLOAT_EQ(six.getMidY() - seventeen.getMidY(), 10);
}

// Five girls are composed in turn from the same choices. Makeup 7 and 10 and clothing 9 must
// change image with the girl, while makeup 1 and clothing 12 must not.
TEST_F(Composition, WornVariantsPickTheirImagesAndBlushIsTheSameForEveryGirl) {
    Dressup_int[9] = 4;
    Dressup_int[12] = 2;
    Blush_count = 5;
    Lip_Count = 3;
    EyeLiner_Count = 7;
    for (int g = 1; g <= 5; ++g) {
        Which_char_Girl = g;
        ComposedGirl* girl = compose();
        ASSERT_NE(girl, nullptr);
        EXPECT_EQ(girl->makeup(1)->getFileName(), "DV_use_item_1_5.png") << "girl " << g;
        EXPECT_EQ(girl->makeup(7)->getFileName(), "DV_use_item_" + std::to_string(g) + "_7_3.png");
        EXPECT_EQ(girl->makeup(10)->getFileName(),
                  "DV_use_item_" + std::to_string(g) + "_10_7.png");
        EXPECT_EQ(girl->clothing(9)->getFileName(),
                  "dressup_use_item_" + std::to_string(g) + "_9_4.png");
        EXPECT_EQ(girl->clothing(12)->getFileName(), "dressup_use_item_12_2.png");
        EXPECT_EQ(girl->body()->getFileName(), "Dressup_char_" + std::to_string(g) + ".png");
        // Takes the girl off the stage before the next is composed; the pointer is not used after
        // this.
        girl->removeFromParent();
    }
}

TEST_F(Composition, TintTurnsTheHueByTwoPiTimesTheValue) {
    DressUpItemColor[5] = 0.5f;
    DressUpItemColor[13] = 1.0f;
    MakeUpItemColor[7] = 0.25f;
    MakeUpItemColor[5] = 0.9f;  // makeup 5 is clothing 9: drawn with DressUpItemColor 9
    ComposedGirl* girl = compose();
    ASSERT_NE(girl, nullptr);
    // The hue is the stored value times two pi: 0.5 gives pi, 1.0 gives two pi and 0.25 gives half
    // pi.
    EXPECT_FLOAT_EQ(girl->hueClothing(5)->getHue(), static_cast<float>(std::numbers::pi));
    EXPECT_FLOAT_EQ(girl->hueClothing(13)->getHue(), static_cast<float>(2 * std::numbers::pi));
    EXPECT_FLOAT_EQ(girl->hueMakeup(7)->getHue(), static_cast<float>(std::numbers::pi / 2));
    // Stays 0 although makeup entry 5 was set to 0.9, because this part reads clothing entry 9,
    // which was left alone.
    EXPECT_FLOAT_EQ(girl->hueClothing(9)->getHue(), 0);
    EXPECT_FLOAT_EQ(girl->hueClothing(2)->getHue(), 0);
    // A full turn shows the same colours as none.
    const HueMat3& full = girl->hueClothing(13)->getColorMatrix();
    const HueMat3& none = girl->hueClothing(2)->getColorMatrix();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(full[r][c], none[r][c], 1e-5) << r << "," << c;
    // The tint follows a later change.
    girl->setClothingTint(2, 0.5f);
    // The setter must reach both the sprite's hue and the stored look, which would otherwise
    // disagree.
    EXPECT_FLOAT_EQ(girl->hueClothing(2)->getHue(), static_cast<float>(std::numbers::pi));
    EXPECT_FLOAT_EQ(girl->look().clothingTint[2], 0.5f);
}

// --- Visibility rules, as a table ---

struct RuleCase {
    // Also becomes the end of the test's name, where GoogleTest accepts letters, digits and
    // underscores but no spaces.
    const char* name;
    std::vector<std::pair<int, int>> worn;  // (category, variant)
    std::set<int> hidden;                   // categories hidden after composing
    std::set<int> clearedByDressup;         // entries the dress-up variant sets to 0
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

// Composition is already a test class, so the parameter comes in through the interface;
// TestWithParam would bring in a second Test base.
class Rules : public Composition, public testing::WithParamInterface<RuleCase> {};

// Composes the same outfit twice. The hiding pass runs first because it must leave the state
// untouched, and the clearing pass then starts from the same worn variants.
TEST_P(Rules, HideWhatContradictsAndTheDressupVariantClearsIt) {
    const RuleCase& rc = GetParam();
    for (auto [c, v] : rc.worn)
        Dressup_int[c] = v;

    // Photo shoot and contest: hide only, the state stays.
    ComposedGirl* girl = compose();
    ASSERT_NE(girl, nullptr);
    for (int c = 2; c <= 18; ++c)
        EXPECT_EQ(girl->isClothingVisible(c), rc.hidden.count(c) == 0) << "category " << c;
    // Without an array to clear into, hidden parts keep their entries, so an outfit shown
    // elsewhere is not lost.
    for (auto [c, v] : rc.worn)
        EXPECT_EQ(Dressup_int[c], v) << "hiding alone writes nothing, category " << c;
    girl->removeFromParent();

    // Dress-up: the same parts hidden, and their entries cleared.
    ComposedGirl::Options clearing;
    // Handing over the array is what switches clearing on; the entries of hidden parts are then
    // set to 0 in it.
    clearing.clearHiddenInto = Dressup_int;
    girl = compose(clearing);
    ASSERT_NE(girl, nullptr);
    for (int c = 2; c <= 18; ++c)
        EXPECT_EQ(girl->isClothingVisible(c), rc.hidden.count(c) == 0) << "category " << c;
    // The game's array and the girl's own copy are both checked, since a part cleared in one alone
    // would come back or look wrong at the next change.
    for (auto [c, v] : rc.worn) {
        const int expected = rc.clearedByDressup.count(c) ? 0 : v;
        EXPECT_EQ(Dressup_int[c], expected) << "category " << c;
        EXPECT_EQ(girl->look().clothing[c], expected) << "category " << c;
    }
    // The sprite must also have gone back to its variant 0 image, so that showing the part again
    // later does not bring the old choice back.
    for (int c : rc.clearedByDressup)
        EXPECT_EQ(girl->clothing(c)->getFileName(), ComposedGirl::clothingImage(c, 0, 1))
            << "a cleared part shows nothing worn, category " << c;
}

// Hidden and cleared differ where a hidden part had nothing worn: in the first dress case 14 is
// hidden but already 0, so just 2 and 18 are listed as cleared. In the second, category 5 is worn
// and outside the clash, so it stays at 1. The 6 and 17 cases show that a worn 6 hides 17, and
// that 17 hides 6 when 6 is 0.
INSTANTIATE_TEST_SUITE_P(
    Composition, Rules,
    testing::Values(RuleCase{"NothingWornHidesOnly11", {}, {11}, {}},
                    RuleCase{"Dress11Over2And18",
                             {{11, 2}, {2, 3}, {18, 1}},
                             {2, 18, 14, 4, 6, 17, 9, 7},
                             {2, 18}},
                    RuleCase{"Dress11ClearsEverythingItHides",
                             {{11, 1}, {14, 2}, {4, 3}, {6, 1}, {17, 2}, {9, 4}, {7, 5}, {5, 1}},
                             {2, 18, 14, 4, 6, 17, 9, 7},
                             {14, 4, 6, 17, 9, 7}},
                    RuleCase{"Top2Hides14", {{2, 1}, {14, 5}}, {11, 14}, {14}},
                    RuleCase{"Skirt18Hides14", {{18, 2}, {14, 5}}, {11, 14}, {14}},
                    RuleCase{"Only14Shows14", {{14, 5}}, {11}, {}},
                    RuleCase{"Six6WinsOver17", {{6, 2}, {17, 3}}, {11, 17}, {17}},
                    RuleCase{"Only17Hides6", {{17, 3}}, {11, 6}, {}}),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// --- The seams the contest uses ---

TEST_F(Composition, PlainSpritesUntintedInACentredHoldingLayer) {
    // A contestant's row as the contest table holds it: columns 1 to 18 are clothing, and the
    // makeup follows from 19. The values 4 and 6 differ from the 2 used for clothing, so a
    // mixed-up column shows in the file names.
    int row[30] = {};
    for (int c = 1; c <= 18; ++c)
        row[c] = 2;
    row[19] = 4;  // eyeballs
    row[24] = 6;  // blush
    GirlLook look = GirlLook::contestant(row, 4);
    look.category9Girl = 1;  // the rival's category 9 uses the player's girl number
    look.clothingTint[5] = 0.5f;

    ComposedGirl::Options o;
    // A bit mask by stack row: makeup 10 and clothing 14 become hue sprites and the other parts
    // plain ones, for which the hue accessors return null.
    o.hueParts = ComposedGirl::bit(ComposedGirl::makeupIndex(10)) |
                 ComposedGirl::bit(ComposedGirl::clothingIndex(14));
    o.applyTints = false;
    // With variant 2 in each clothing column, 11 would hide 2, 14 and others under the usual
    // rules, so finding all of them visible below proves the rules are off.
    o.rules = ComposedGirl::Rules::None;
    o.position = {498, 494};
    // The minus sign mirrors the girl left to right; her size stays 0.75 both ways.
    o.scaleX = -0.75f;
    o.scaleY = 0.75f;
    // Makes the layer turn and scale about the girl's centre, so the position above is where her
    // middle stands; mirroring does not push her aside.
    o.anchoredAtCentre = true;
    ComposedGirl* girl = ComposedGirl::addTo(stage, look, o, 3);
    ASSERT_NE(girl, nullptr);
    h.frames(1);

    EXPECT_EQ(girl->makeup(6)->getFileName(), "DV_use_item_4_6_4.png");
    EXPECT_EQ(girl->makeup(1)->getFileName(), "DV_use_item_1_6.png");
    EXPECT_EQ(girl->clothing(9)->getFileName(), "dressup_use_item_1_9_2.png");
    EXPECT_EQ(girl->body()->getFileName(), "Dressup_char_4.png");
    EXPECT_NE(girl->hueMakeup(10), nullptr);
    EXPECT_NE(girl->hueClothing(14), nullptr);
    EXPECT_FLOAT_EQ(girl->hueClothing(14)->getHue(), 0);
    EXPECT_EQ(girl->hueClothing(5), nullptr) << "plain sprite";
    EXPECT_EQ(girl->hueMakeup(6), nullptr) << "plain sprite";
    for (int c = 2; c <= 18; ++c)
        EXPECT_TRUE(girl->isClothingVisible(c)) << "no rules: category " << c;

    // The girl centre is shown at the layer's position, mirrored and scaled about it.
    const ve::Rect body = GameHarness::worldBox(girl->body());
    EXPECT_NEAR(body.getMidX(), 498, 0.01);
    EXPECT_NEAR(body.getMidY(), 494, 0.01);
    EXPECT_NEAR(body.size.height, girl->body()->getContentSize().height * 0.75f, 0.01);
}

TEST_F(Composition, AVariantChangeKeepsPlaceScaleTintAndVisibility) {
    DressUpItemColor[3] = 0.25f;
    ComposedGirl* girl = compose();
    ASSERT_NE(girl, nullptr);
    ve::Sprite* three = girl->clothing(3);
    // A reference to the live child list, so the second search below sees the list as it is after
    // the change and proves the part kept its place in the drawing order.
    const auto& kids = girl->getChildren();
    const auto index = std::find(kids.begin(), kids.end(), three) - kids.begin();
    // Hidden before the change, because a visible part could not show whether the setter keeps
    // visibility or just turns it on.
    girl->setClothingVisible(3, false);
    girl->setClothingVariant(3, 7);
    EXPECT_EQ(girl->clothing(3), three);
    EXPECT_EQ(three->getFileName(), "dressup_use_item_3_7.png");
    EXPECT_EQ(std::find(kids.begin(), kids.end(), three) - kids.begin(), index);
    EXPECT_EQ(three->getPosition(), ve::Vec2(320, 568));
    EXPECT_FALSE(three->isVisible());
    // 0.25 of a full turn is half pi, the same hue as before the image was swapped.
    EXPECT_FLOAT_EQ(girl->hueClothing(3)->getHue(), static_cast<float>(std::numbers::pi / 2));
    EXPECT_EQ(girl->look().clothing[3], 7);

    Which_char_Girl = 2;  // the look's girl decides category 9, not the global now
    girl->setClothingVariant(9, 3);
    // The image still carries girl 1, taken from the look when the girl was composed, although the
    // global now says 2.
    EXPECT_EQ(girl->clothing(9)->getFileName(), "dressup_use_item_1_9_3.png");
}

}  // namespace
