// The stage's rival: her outfit against a table of player outfits over many seeds, her looks on
// the stage (mirrored layer, plain parts, the player's girl number in category 9), the
// visibility after drawing and after each change, and the order in which the stage is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "game/contest/ContestRules.h"
#include "game/contest/Contest_View.h"
#include "game/services/SpriteWithHue.h"
#include "tests/game/contest/ContestSteps.h"

namespace {

using namespace contest_test;
using contest::Outfit;
using contest::Shown;

// One row of the player table. The array has 20 entries so that a category number is its own
// index; entries 0 and 19 aren't used.
struct PlayerOutfit {
    const char* name;
    std::array<int, 20> worn;  // entries 1..18
};

// GoogleTest finds this overload through the parameter's type and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const PlayerOutfit& c, std::ostream* os) {
    *os << c.name;
}

std::array<int, 20> allOf(int v) {
    std::array<int, 20> a{};
    for (int c = 1; c <= 18; ++c)
        a[c] = v;
    return a;
}
// Takes the outfit by value, so the caller's array stays as it was and calls can be nested in the
// table below.
std::array<int, 20> with(std::array<int, 20> a, int category, int v) {
    a[category] = v;
    return a;
}

bool isItem14Choice(int v) {
    return v == 1 || v == 6 || v == 7 || v == 8 || v == 10;
}

class RivalOutfit : public testing::TestWithParam<PlayerOutfit> {};

// Draws 400 rivals against one player outfit and checks each category. Outside 11 and 14 a variant
// lies in 1 to 5 and differs from the player's, with 6 allowed only where the player has 5. 14
// must come from its own list, and 11 depends on whether the player wears one.
TEST_P(RivalOutfit, NeverThePlayersVariantButIn14AndCategory11ExactlyWhenSheHasNone) {
    const auto& player = GetParam().worn;
    bool sawBump = false;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        // Seeding before each draw makes it repeatable, so the seed in a failure message is enough
        // to get the same outfit again.
        ve::Random::seed(seed);
        const Outfit rival = contest::makeRivalOutfit(player.data());
        for (int c = 1; c <= 18; ++c) {
            const int v = rival[c];
            // 14 may match the player's variant, so it leaves the loop before the comparison
            // below.
            if (c == 14) {
                EXPECT_TRUE(isItem14Choice(v)) << "seed " << seed << ": " << v;
                continue;
            }
            // With a player's 2 in category 11 the rival must hold 0, which the lower bound of 1
            // below would reject.
            if (c == 11 && player[11] > 0) {
                EXPECT_EQ(v, 0) << "seed " << seed << ": the player wears 11";
                continue;
            }
            EXPECT_NE(v, player[c]) << "seed " << seed << " category " << c;
            EXPECT_GE(v, 1);
            // 6 only as a bumped 5.
            EXPECT_LE(v, player[c] == 5 ? 6 : 5) << "seed " << seed << " category " << c;
            if (v == 6)
                sawBump = true;
        }
        if (player[11] == 0) {
            EXPECT_GT(rival[11], 0) << "seed " << seed << ": the player wears no 11";
        }
    }
    // Entry 19 is the excluded end, so 1 to 18 are counted. The comparison works both ways: a
    // player with a 5 must cause a bump in some seed, and one without must never cause it. A new
    // table row with a 5 needs one outside 11 and 14, since a worn 11 and any 14 skip the bump
    // check.
    const bool anyFive = std::count(player.begin() + 1, player.begin() + 19, 5) > 0;
    EXPECT_EQ(sawBump, anyFive) << "a drawn 5 turns into 6 against a player's 5";
}

// The rows cover the edges of the draw: 0 can't collide with a drawn variant, 1 and 5 are its
// ends, and 9 lies above it, so nothing may be bumped there. 11 is tried both as the only thing
// worn and as the only thing missing.
INSTANTIATE_TEST_SUITE_P(Players, RivalOutfit,
                         testing::Values(PlayerOutfit{"NothingWorn", allOf(0)},
                                         PlayerOutfit{"AllFives", allOf(5)},
                                         PlayerOutfit{"AllOnes", allOf(1)},
                                         PlayerOutfit{"AllThreesWithout11", with(allOf(3), 11, 0)},
                                         PlayerOutfit{"OnlyCategory11", with(allOf(0), 11, 2)},
                                         PlayerOutfit{"BeyondTheDrawRange", allOf(9)}),
                         [](const testing::TestParamInfo<PlayerOutfit>& info) {
                             return std::string(info.param.name);
                         });

// Both outfits wear 3 everywhere and differ only in category 11, so any difference in what is
// shown, 11 itself included, comes from the rules for it.
TEST(RivalVisibility, AfterDrawingTheRulesRunInTheirOrder) {
    Outfit wears11{};
    Outfit without11{};
    for (int c = 1; c <= 18; ++c)
        wears11[c] = without11[c] = 3;
    without11[11] = 0;

    const Shown a = contest::rivalShownAtStart(wears11);
    // All seven are worn, yet 11 hides them.
    for (int c : {18, 14, 2, 4, 17, 9, 7})
        EXPECT_FALSE(a.test(c)) << "11 covers " << c;
    EXPECT_TRUE(a.test(11));
    // The last rule shows 6 (always worn) over 17, also on an outfit of category 11.
    EXPECT_TRUE(a.test(6));

    const Shown b = contest::rivalShownAtStart(without11);
    EXPECT_FALSE(b.test(11));
    EXPECT_FALSE(b.test(2)) << "14 is always worn: 2 and 18 hide";
    EXPECT_FALSE(b.test(18));
    EXPECT_TRUE(b.test(14));
    EXPECT_TRUE(b.test(6)) << "6 wins over 17";
    EXPECT_FALSE(b.test(17));
    for (int c : {4, 9, 7, 3, 5, 8, 10, 12, 13, 15, 16})
        EXPECT_TRUE(b.test(c)) << c;
}

// Runs 300 seeds with 11 changes each. The outfit and the visibility are carried from one change
// to the next, so each rule is tested on whatever state the earlier changes left, and not just on
// a fresh outfit.
TEST(RivalChange, EachCategoryChangesItsPartAndTheRulesOfItsKind) {
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        ve::Random::seed(seed);
        Outfit rival{};
        for (int c = 1; c <= 18; ++c)
            rival[c] = 2;
        // 11 is among the worn categories, so every sequence starts with 11 shown and its covered
        // categories hidden.
        Shown shown = contest::rivalShownAtStart(rival);
        for (int n = 0; n < 11; ++n) {
            const Outfit before = rival;
            // Changes both arguments in place and returns the category it picked, which decides
            // the rules to check below.
            const int c = contest::changeRival(rival, shown);
            ASSERT_GE(c, 2);
            ASSERT_LE(c, 17);
            EXPECT_EQ(rival[1], before[1]);
            EXPECT_EQ(rival[18], before[18]) << "18 never changes";
            // No comparison with the player is made here, so the bumped 6 of the first draw isn't
            // allowed: a changed part stays within 1 to 5, or within the list for 14.
            if (c == 14)
                EXPECT_TRUE(isItem14Choice(rival[14]));
            else
                EXPECT_TRUE(rival[c] >= 1 && rival[c] <= 5);
            switch (c) {
                case 14:
                    EXPECT_TRUE(shown.test(14) && !shown.test(18) && !shown.test(2));
                    break;
                case 11:
                    EXPECT_TRUE(shown.test(11));
                    for (int k : contest::kCoveredBy11)
                        EXPECT_FALSE(shown.test(k)) << k;
                    break;
                // 2 and 18 appear together. 18 is never picked itself, so it comes into view
                // through this change.
                case 2:
                    EXPECT_TRUE(shown.test(2) && shown.test(18));
                    EXPECT_FALSE(shown.test(14) || shown.test(11));
                    break;
                case 6:
                    EXPECT_TRUE(shown.test(6) && !shown.test(17));
                    break;
                case 17:
                    EXPECT_TRUE(shown.test(17) && !shown.test(6));
                    break;
                // A plain category takes 11 off and brings 9 back. After 11 had hidden 14, 18 and
                // 2 together, a change to 5, for example, must also bring at least one of them
                // back, or the rival would be left with none of the three.
                default:
                    EXPECT_TRUE(shown.test(c) && shown.test(9));
                    EXPECT_FALSE(shown.test(11));
                    EXPECT_TRUE(shown.test(14) || shown.test(18) || shown.test(2));
                    break;
            }
        }
    }
}

// --- On the stage ---

std::string fileOf(const ve::Sprite* s) {
    // A missing sprite becomes the text "(none)", so the comparison fails with a readable message
    // instead of reading through a null pointer.
    return s ? s->getFileName() : std::string("(none)");
}

class RivalOnStage : public testing::TestWithParam<int> {};

// Dresses the player from the seed, enters the stage and compares the rival's layer with the
// stage's own record of her items and visibility. Because the expected names are built from that
// record, the checks hold for any outfit the seed draws.
TEST_P(RivalOnStage, MirroredPlainPartsWithThePlayersGirlNumberInCategory9) {
    GameHarness::Options options;
    options.seed = static_cast<uint64_t>(GetParam());
    GameHarness h(options);
    launchForContest(h);
    // Seeds 1 to 8 give girls 2, 3, 4, 5, 1, 2, 3, 4, so every girl number is used at least once.
    Which_char_Girl = 1 + GetParam() % 5;
    for (int c = 1; c <= 18; ++c)
        Dressup_int[c] = 1 + (c + GetParam()) % 5;
    // Overrides the loop's value: odd seeds leave the player without 11 and even seeds give her
    // variant 3, so both sides of the rival's rule for 11 are reached.
    Dressup_int[11] = GetParam() % 2 ? 0 : 3;
    enter(h, [] { return Contest_View::createScene(); });
    auto* stage = running<Contest_View>(h);
    ASSERT_NE(stage, nullptr);

    ComposedGirl* rival = stage->getRivalLayer();
    ComposedGirl* player = stage->getPlayerLayer();
    ASSERT_NE(rival, nullptr);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(rival->getPosition(), ve::Vec2(498, 494));
    EXPECT_FLOAT_EQ(rival->getScaleX(), -0.75f) << "mirrored";
    EXPECT_FLOAT_EQ(rival->getScaleY(), 0.75f);
    EXPECT_EQ(player->getPosition(), ve::Vec2(148, 495));
    EXPECT_FLOAT_EQ(player->getScaleX(), 0.75f);

    char body[40];
    std::snprintf(body, sizeof body, "Dressup_char_%d.png", stage->getRivalGirl());
    EXPECT_EQ(fileOf(rival->body()), body);
    EXPECT_EQ(rival->getLocalZOrder(), 3);
    EXPECT_EQ(player->getLocalZOrder(), 2);

    // Round 0 looks at the outfit as first drawn; each of the next 11 rounds follows another 2 s
    // of the show.
    for (int round = 0; round <= 11; ++round) {
        const contest::Outfit& items = stage->getRivalItems();
        char nine[48];
        // The number in this name is the player's girl, not the rival's: girl 2 with variant 4
        // gives "dressup_use_item_2_9_4.png".
        std::snprintf(nine, sizeof nine, "dressup_use_item_%d_9_%d.png", Which_char_Girl, items[9]);
        EXPECT_EQ(fileOf(rival->clothing(9)), nine) << "after " << round << " changes";
        for (int c = 2; c <= 18; ++c) {
            EXPECT_EQ(rival->isClothingVisible(c), stage->getRivalShown().test(c))
                << "category " << c << " after " << round << " changes";
            if (c != 9) {
                // The girl number passed is 0, because the names of these categories carry only
                // category and variant.
                EXPECT_EQ(fileOf(rival->clothing(c)), ComposedGirl::clothingImage(c, items[c], 0));
            }
        }
        if (round == 0) {
            // No tint on any rival part; only the eyeliner and 14 are hue sprites, at hue 0.
            for (int i = 0; i < ComposedGirl::kPartCount; ++i) {
                // The cast gives null for a plain sprite, so comparing it with mayBeHue checks
                // both directions: the two listed parts must be hue sprites and no other part may
                // be one.
                auto* hue = dynamic_cast<SpriteWithHue*>(rival->part(i));
                const bool mayBeHue =
                    i == ComposedGirl::makeupIndex(10) || i == ComposedGirl::clothingIndex(14);
                EXPECT_EQ(hue != nullptr, mayBeHue) << "stack row " << i;
                if (hue) {
                    EXPECT_EQ(hue->getHue(), 0.0f);
                }
            }
            // Checked only before the first change, since a later change may give the rival an 11
            // whatever the player wears.
            EXPECT_EQ(items[11] == 0, Dressup_int[11] > 0);
        }
        h.advance(2.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RivalOnStage, testing::Values(1, 2, 3, 4, 5, 6, 7, 8),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

// Turns the drawing order into positions in the node list: a smaller index is drawn earlier and so
// lies underneath. The player's body must come before the boards, and the boards before the
// rival's underlay.
TEST(Stage, TheStageCoversThePlayerAndLiesUnderTheRival) {
    GameHarness h;
    launchForContest(h);
    enter(h, [] { return Contest_View::createScene(); });
    auto* stage = running<Contest_View>(h);
    ASSERT_NE(stage, nullptr);
    ve::Sprite* boards = h.findImage("Context_BG.png");
    ASSERT_NE(boards, nullptr);
    // Drawing order over the whole tree: player parts, then the stage, then the rival's parts.
    auto all = h.allNodes();
    auto index = [&](const ve::Node* n) {
        return std::find(all.begin(), all.end(), n) - all.begin();
    };
    EXPECT_LT(index(stage->getPlayerLayer()->body()), index(boards));
    EXPECT_LT(index(boards), index(stage->getRivalLayer()->underlay()));
    for (const char* image : {"dressup_use_item_1_7.png", "Context_vs.png", "Context_line.png"})
        EXPECT_NE(h.findImage(image), nullptr) << image;
    EXPECT_EQ(h.findByImage("Context_bord.png").size(), 2u);
}

}  // namespace

namespace {

// Sets the shared state first and enters the stage afterwards, since the player's layer is
// composed from it on entry. The test then follows the variants, tints and visibility to the
// sprites.
TEST(PlayerOnStage, ComposedFromTheSharedStateWithHerTints) {
    GameHarness h;
    launchForContest(h);
    Which_char_Girl = 4;
    for (int c = 1; c <= 18; ++c)
        Dressup_int[c] = 2;
    Dressup_int[11] = 0;
    DressUpItemColor[12] = 0.5f;
    MakeUpItemColor[7] = 0.25f;
    Lip_Count = 3;
    enter(h, [] { return Contest_View::createScene(); });
    auto* stage = running<Contest_View>(h);
    ASSERT_NE(stage, nullptr);
    ComposedGirl* player = stage->getPlayerLayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->body()->getFileName(), "Dressup_char_4.png");
    EXPECT_EQ(player->clothing(9)->getFileName(), "dressup_use_item_4_9_2.png");
    // The variant 3 comes from Lip_Count and the 4 is the girl's number; 7 is the makeup part.
    EXPECT_EQ(player->makeup(7)->getFileName(), "DV_use_item_4_7_3.png");
    SpriteWithHue* skirt = player->hueClothing(12);
    ASSERT_NE(skirt, nullptr) << "a tinted part is a hue sprite";
    // The expected hue goes through the same conversion as the tint, so the check doesn't depend
    // on the scale hueOf uses.
    EXPECT_FLOAT_EQ(skirt->getHue(), ComposedGirl::hueOf(0.5f));
    SpriteWithHue* lips = player->hueMakeup(7);
    ASSERT_NE(lips, nullptr);
    EXPECT_FLOAT_EQ(lips->getHue(), ComposedGirl::hueOf(0.25f));
    EXPECT_EQ(player->hueClothing(3), nullptr) << "tint 0: a plain sprite shows the same";
    // The player's own rules: 2 and 18 worn hide 14; 6 wins over 17.
    EXPECT_FALSE(player->isClothingVisible(14));
    EXPECT_FALSE(player->isClothingVisible(17));
    EXPECT_FALSE(player->isClothingVisible(11));
    // The reverse of the rival's start, where a worn 14 hides 2 and 18 instead.
    EXPECT_TRUE(player->isClothingVisible(2));
    // Reads the outfit back after the scene was built: 11 must still be 0 and the other entries 2,
    // as set above.
    for (int c = 1; c <= 18; ++c)
        EXPECT_EQ(Dressup_int[c], c == 11 ? 0 : 2) << "the contest never writes the state";
}

}  // namespace
