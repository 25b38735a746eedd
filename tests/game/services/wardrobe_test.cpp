// The wardrobe's rules as tables: for each set of worn categories, what the composed player, the
// contest's rival and the dress-up hide and show, and where the three differ on purpose.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <utility>

#include "game/services/Wardrobe.h"

namespace {

using namespace wardrobe;

// Variants are stored by category number, and the empty braces set the rest to 0, which means not
// worn. If a category is listed twice, the later variant wins.
Worn wearing(std::initializer_list<std::pair<int, int>> items) {
    Worn w{};
    for (auto [c, v] : items)
        w[static_cast<size_t>(c)] = v;
    return w;
}

Shown only(std::initializer_list<int> cats) {
    Shown s;
    for (int c : cats)
        s.set(static_cast<size_t>(c));
    return s;
}

// Counting starts at category 2, so 0 and 1 are absent from the set. Rows built with it therefore
// also demand that the rules leave those two out of what they show.
Shown allBut(std::initializer_list<int> cats) {
    Shown s;
    for (int c = 2; c <= kCategories; ++c)
        s.set(static_cast<size_t>(c));
    for (int c : cats)
        s.reset(static_cast<size_t>(c));
    return s;
}

// Index 0 is copied too, although no category is tested there, so a flag set by mistake at 0 makes
// the comparison fail.
Shown bitsOf(const std::array<bool, kCategories + 1>& flags) {
    Shown s;
    for (int c = 0; c <= kCategories; ++c)
        if (flags[static_cast<size_t>(c)])
            s.set(static_cast<size_t>(c));
    return s;
}

// --- The composed player ---

struct PlayerCase {
    // Also becomes the suffix of the test's name, so it must be unique in its table and hold only
    // letters, digits or underscores.
    const char* name;
    Worn worn;
    // Expected both with and without clearing, since the clearing switch must not change what is
    // hidden.
    Shown hidden;
    // Can be smaller than the hidden set: a part may be hidden for the picture while its saved
    // choice is left alone.
    Shown clearedWhenClearing;
};

// GoogleTest finds this overload by the argument's type and prints the case name on a failure
// instead of the struct's raw bytes.
void PrintTo(const PlayerCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerRules : public testing::TestWithParam<PlayerCase> {};

TEST_P(PlayerRules, HideAndClearWhatTheWornCategoriesCover) {
    const PlayerCase& c = GetParam();
    // The same worn set goes through twice, first with clearing off and then with it on, so the
    // two outcomes differ only by the switch.
    const PlayerOutcome hiding = playerRules(c.worn, false);
    EXPECT_EQ(bitsOf(hiding.hidden), c.hidden);
    EXPECT_EQ(bitsOf(hiding.cleared), Shown()) << "only hiding clears nothing";
    const PlayerOutcome clearing = playerRules(c.worn, true);
    EXPECT_EQ(bitsOf(clearing.hidden), c.hidden);
    EXPECT_EQ(bitsOf(clearing.cleared), c.clearedWhenClearing);
}

// What a worn costume covers. The costume itself is not in the set, because it is the one garment
// left to see.
const Shown kCovered = only({kTop, kDress, kSkirt, kJacket, kHat, kHairPiece, kHair, kEarrings});

// Rows name a category even when it is not worn: a top alone still hides and clears the dress. The
// costume is hidden in each row without one, but cleared only when a skirt or top is worn. With
// hat 1 and hair piece 1, costume and hair piece are hidden, yet only the hair piece is cleared.
INSTANTIATE_TEST_SUITE_P(
    Tables, PlayerRules,
    testing::Values(
        PlayerCase{"NothingWornHidesTheCostume", wearing({}), only({kCostume}), Shown()},
        PlayerCase{"ACostumeHidesAndClearsWhatItCovers", wearing({{kCostume, 3}, {kHat, 2}}),
                   kCovered, kCovered},
        PlayerCase{"ASkirtHidesTheDress", wearing({{kSkirt, 1}, {kDress, 4}}),
                   only({kCostume, kDress}), only({kCostume, kDress})},
        PlayerCase{"ATopHidesTheDress", wearing({{kTop, 2}}), only({kCostume, kDress}),
                   only({kCostume, kDress})},
        PlayerCase{"ADressAloneStays", wearing({{kDress, 2}}), only({kCostume}), Shown()},
        PlayerCase{"AHatWinsOverAHairPiece", wearing({{kHat, 1}, {kHairPiece, 1}}),
                   only({kCostume, kHairPiece}), only({kHairPiece})},
        PlayerCase{"AHairPieceAloneHidesTheHat", wearing({{kHairPiece, 5}}), only({kCostume, kHat}),
                   only({kHat})},
        // The costume clears the hat first, so the hair piece it covered wins nothing back.
        PlayerCase{"ACostumeBeforeTheHatRule", wearing({{kCostume, 1}, {kHairPiece, 2}}), kCovered,
                   kCovered}),
    [](const testing::TestParamInfo<PlayerCase>& info) { return info.param.name; });

// --- The contest's rival ---

struct RivalCase {
    const char* name;
    Worn worn;
    // Holds what stays visible, the reverse of the player's hidden set. A category may be listed
    // without being worn, so this says which parts are allowed to show.
    Shown shown;
};

void PrintTo(const RivalCase& c, std::ostream* os) {
    *os << c.name;
}

class RivalRules : public testing::TestWithParam<RivalCase> {};

TEST_P(RivalRules, ShowWhatSheIsDrawnIn) {
    EXPECT_EQ(rivalShownAtStart(GetParam().worn), GetParam().shown);
}

// Worn hats make the last row differ from the second: a costume alone hides eight categories, but
// with hat 2 the hat comes back and seven stay hidden. The hair piece remains covered in both.
INSTANTIATE_TEST_SUITE_P(
    Tables, RivalRules,
    testing::Values(
        RivalCase{"NoCostumeShowsEverythingElse", wearing({}), allBut({kCostume})},
        RivalCase{"ACostumeHidesWhatItCovers", wearing({{kCostume, 2}}),
                  allBut({kTop, kDress, kSkirt, kJacket, kHat, kHairPiece, kHair, kEarrings})},
        // The player's rule is the other way round: her skirt or top hides the dress.
        RivalCase{"ADressHidesTheSkirtAndTheTop", wearing({{kDress, 1}, {kSkirt, 3}}),
                  allBut({kCostume, kSkirt, kTop})},
        RivalCase{"AHatWinsOverAHairPiece", wearing({{kHat, 1}, {kHairPiece, 1}}),
                  allBut({kCostume, kHairPiece})},
        RivalCase{"AHairPieceAloneHidesTheHat", wearing({{kHairPiece, 4}}),
                  allBut({kCostume, kHat})},
        RivalCase{"ACostumeStillShowsAWornHat", wearing({{kCostume, 1}, {kHat, 2}}),
                  allBut({kTop, kDress, kSkirt, kJacket, kHairPiece, kHair, kEarrings})}),
    [](const testing::TestParamInfo<RivalCase>& info) { return info.param.name; });

// --- The dress-up, applying an item ---

struct ApplyCase {
    const char* name;
    int category;
    // Categories whose worn item is dropped when this one is applied. The item's own category is
    // not among them.
    Shown cleared;
    Shown hidden;
    // Category that is put on along with the item, or 0 for none.
    int companion;
};

void PrintTo(const ApplyCase& c, std::ostream* os) {
    *os << c.name;
}

class ApplyRules : public testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyRules, TakeOffWhatTheItemExcludes) {
    const ApplyCase& c = GetParam();
    const ApplyOutcome out = applying(c.category);
    EXPECT_EQ(out.cleared, c.cleared);
    EXPECT_EQ(out.hidden, c.hidden);
    EXPECT_EQ(out.companion, c.companion);
    // The variant follows from the companion, so the table needs no column for it: a companion
    // comes in variant 1, and no companion means 0.
    EXPECT_EQ(out.companionVariant, c.companion ? 1 : 0);
}

// Exclusions run both ways for dress against skirt and top, but skirt and top do not exclude each
// other. A costume also drops the jacket. Only the hat and hair piece rows fill the hidden set as
// well as the cleared one.
INSTANTIATE_TEST_SUITE_P(
    Tables, ApplyRules,
    testing::Values(ApplyCase{"ADress", kDress, only({kCostume, kSkirt, kTop}), Shown(), 0},
                    ApplyCase{"ACostume", kCostume, only({kDress, kSkirt, kTop, kJacket}), Shown(),
                              0},
                    ApplyCase{"ASkirt", kSkirt, only({kCostume, kDress}), Shown(), 0},
                    ApplyCase{"ATop", kTop, only({kCostume, kDress}), Shown(), 0},
                    ApplyCase{"AHat", kHat, only({kHairPiece}), only({kHairPiece}), 0},
                    ApplyCase{"AHairPiece", kHairPiece, only({kHat}), only({kHat}), 0},
                    ApplyCase{"ABroochBringsTheBelt", kBrooch, Shown(), Shown(), kBelt},
                    ApplyCase{"GlovesExcludeNothing", kGloves, Shown(), Shown(), 0},
                    ApplyCase{"TheBackdropExcludesNothing", kBackdrop, Shown(), Shown(), 0}),
    [](const testing::TestParamInfo<ApplyCase>& info) { return info.param.name; });

// --- The dress-up, entering a category ---

struct EnterCase {
    const char* name;
    Worn worn;
    // Parts already visible on entry. They matter because the outcome builds on them: hair shown
    // before can stay or be taken away.
    Shown before;
    // Parts that exist in the scene at all, whether visible or not.
    Shown present;
    int entered;
    Shown after;
};

void PrintTo(const EnterCase& c, std::ostream* os) {
    *os << c.name;
}

class DressupRules : public testing::TestWithParam<EnterCase> {};

TEST_P(DressupRules, ShowWhatTheEnteredCategoryBringsForward) {
    const EnterCase& c = GetParam();
    // Only a pointer to the worn variants is passed, without a length, so the array must cover
    // each category number the rules look up.
    EXPECT_EQ(dressupShownOnEntering(c.worn.data(), c.before, c.present, c.entered), c.after);
}

// Leaving nothing out gives categories 2 to kCategories, used where no part is missing.
const Shown kAllParts = allBut({});

// Entering a category does not by itself show it: gloves stay out of the result, while skirt, belt
// and brooch appear. In the skirt row, dress 1 is worn and visible with the hair; entering the
// skirt removes the dress and adds top, skirt and jacket, so four parts show. In the last row the
// absent costume cannot suppress the hair, which shows beside the brooch.
INSTANTIATE_TEST_SUITE_P(
    Tables, DressupRules,
    testing::Values(
        EnterCase{"NothingWornShowsTheHair", wearing({}), Shown(), kAllParts, kGloves,
                  only({kHair})},
        EnterCase{"ACostumeAloneHidesHairHatJacket", wearing({{kCostume, 2}}),
                  only({kHair, kHat, kJacket}), kAllParts, kGloves, only({kCostume})},
        // With a top on, the costume's own rule stands back: the top and the costume both show.
        EnterCase{"ACostumeWithATopShowsBoth", wearing({{kCostume, 2}, {kTop, 1}}), only({kHair}),
                  kAllParts, kGloves, only({kHair, kTop, kCostume})},
        EnterCase{"EnteringTheCostumeHidesWhatItCovers", wearing({{kSkirt, 1}, {kJacket, 2}}),
                  only({kSkirt, kJacket, kHair}), kAllParts, kCostume, only({kCostume})},
        EnterCase{"EnteringTheSkirtHidesCostumeAndDress", wearing({{kDress, 1}}),
                  only({kDress, kHair}), kAllParts, kSkirt, only({kTop, kSkirt, kJacket, kHair})},
        // Unlike the player's and the rival's rule, the hair piece wins over the hat here.
        EnterCase{"BothWornTheHairPieceWins", wearing({{kHat, 1}, {kHairPiece, 1}}),
                  only({kHairPiece}), kAllParts, kHairPiece, only({kHair, kHairPiece})},
        EnterCase{"EnteringTheBeltShowsAWornBrooch", wearing({{kBrooch, 3}}), Shown(), kAllParts,
                  kBelt, only({kHair, kBrooch, kBelt})},
        // A missing part is never shown and reads as hidden to the later rules.
        EnterCase{"AMissingPartStaysUnseen", wearing({{kCostume, 1}}), Shown(), allBut({kCostume}),
                  kBrooch, only({kHair, kBrooch})}),
    [](const testing::TestParamInfo<EnterCase>& info) { return info.param.name; });

}  // namespace
