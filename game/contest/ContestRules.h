// The contest show's rules as plain functions over plain data: the rival's outfit and its
// changes, the like steps, the voting contestants table, the vote's verdict, and which clothing
// categories a generated girl shows. Every draw goes through the engine's one random source, in
// the order the scenes make them, so a show repeats from its seed.
#pragma once

#include <array>
#include <bitset>

#include "game/services/Wardrobe.h"

namespace contest {

inline constexpr int kCategories = 18;  // clothing categories 1..18
inline constexpr int kGirls = 5;
// The only variants a generated girl may wear in category 14 (entries 1..5).
inline constexpr std::array<int, 6> kItem14Choices = {0, 1, 6, 7, 8, 10};
// The categories that category 11 (a full-body outfit) covers: the wardrobe's.
inline constexpr const std::array<int, 8>& kCoveredBy11 = wardrobe::kCoveredByCostume;

// Variants of clothing categories 1..18 (entry 0 unused); 0 = not worn.
using Outfit = std::array<int, kCategories + 1>;
// Visible clothing categories (bit c for category c).
using Shown = std::bitset<kCategories + 1>;

// A random item-14 choice: entry 1..5 of kItem14Choices.
int drawItem14();

// --- The stage's rival ---
// Draws the rival's outfit against the player's worn variants (entries 1..18 of `player`):
// each category 1..5, never the player's variant (v + 1 instead, so 6 can appear) but in 14,
// which takes an item-14 choice; category 11 only when the player has none.
Outfit makeRivalOutfit(const int* player);
// The rival's visible categories right after she is drawn (wardrobe::rivalShownAtStart).
Shown rivalShownAtStart(const Outfit& rival);

// One outfit change of `Girl_rendom_Change`: the category drawn (2..17), with the new variant
// written into `rival` and the visibility changed in `shown`. Returns the category.
int changeRival(Outfit& rival, Shown& shown);

// --- Like steps ---
// Step k (0..9) shows numbers from 10000 k to 10000 (k + 1), both inclusive.
inline constexpr int likeLow(int step) {
    return 10000 * step;
}
inline constexpr int likeHigh(int step) {
    return 10000 * (step + 1);
}
int drawLike(int step);

// --- The voting ---
inline constexpr int kRows = 20;
inline constexpr int kColumns = 30;
inline constexpr int kFirstMakeupColumn = 19;  // 19..25: eyeballs, shadow, liner, lashes,
                                               // brows, blush, lips
inline constexpr int kLastColumn = 25;
inline constexpr int kContestants = 10;  // rows 1..10

// Element (row, column) of `check_other_char_item`.
int& tableAt(int row, int column);
// Fills rows 1..10, columns 1..25: each 1..5, column 14 an item-14 choice.
void fillContestantsTable();

// The audience's verdict from the left contestant's share P (20..99).
struct Verdict {
    int leftPercent;
    int rightPercent;
    int winnerSide;  // 1 left, 2 right
};
Verdict verdictFor(int p);
// P = a random integer 20..99.
int drawShare();

// The outfit rules of a voting contestant or a finalist in row `row`: the 1..3 draw (1 or 2
// clears column 11 in the table and hides 18 and 2), then the category-11 rule, then 6 against
// 17. `finalist` adds the result scene's rule that column 2 = 2 or column 18 = 18 shows 18
// and 2 and hides 14. Returns the visible categories.
Shown applyRowRules(int row, bool finalist);
// The same with the draw given (for tables of cases).
Shown applyRowRulesWithDraw(int row, bool finalist, int draw);

}  // namespace contest
