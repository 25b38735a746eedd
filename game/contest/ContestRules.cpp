// The contest show's rules: outfits drawn, changed and shown, likes, the table and the verdict.
#include "game/contest/ContestRules.h"

#include "engine/base/Random.h"
#include "game/app/GameGlobals.h"

namespace contest {
namespace {

// The clothing categories by name.
using wardrobe::kCostume;
using wardrobe::kDress;
using wardrobe::kHair;
using wardrobe::kHairPiece;
using wardrobe::kHat;
using wardrobe::kSkirt;
using wardrobe::kTop;

// Callers set kCostume after this call, so the costume ends up shown whatever the list holds.
void hideCoveredByCostume(Shown& shown) {
    for (int c : wardrobe::kCoveredByCostume)
        shown.reset(c);
}

// Every worn part 2..18 visible.
Shown allParts() {
    Shown shown;
    for (int c = 2; c <= kCategories; ++c)
        shown.set(c);
    return shown;
}

}  // namespace

int drawItem14() {
    return kItem14Choices[ve::Random::intIn(1, 5)];
}

// `player` may be null; otherwise it is indexed by category up to kCategories. Slot 0 of the
// result stays 0.
Outfit makeRivalOutfit(const int* player) {
    Outfit rival{};
    for (int i = 1; i <= kCategories; ++i) {
        int v = ve::Random::intIn(1, 5);
        if (i == 14) {
            v = drawItem14();
        } else if (player && v == player[i]) {
            // Keeps the rival from matching the player: if both would have 3, the rival takes 4.
            // Against a player's 5 it becomes 6, so values run from 1 to 6. Category 14 is left
            // out because its values come from a table of choices.
            v = v + 1;
        }
        rival[i] = v;
    }
    // Runs after the loop to override its draw: the rival has nothing in category 11 when the
    // player wears something there.
    if (player && player[11] > 0)
        rival[11] = 0;
    return rival;
}

Shown rivalShownAtStart(const Outfit& rival) {
    return wardrobe::rivalShownAtStart(rival);
}

int changeRival(Outfit& rival, Shown& shown) {
    // The mask leaves 0 to 15, so the category is 2 to 17; 1 and 18 are never changed here.
    const int c = static_cast<int>(ve::Random::next() & 15u) + 2;
    rival[c] = ve::Random::intIn(1, 5);
    shown.set(c);
    switch (c) {
        case kDress:
            // Replaces the plain 1 to 5 drawn above, since this category takes its values from the
            // item 14 choices.
            rival[kDress] = drawItem14();
            shown.reset(kTop);
            shown.reset(kSkirt);
            break;
        case kCostume:
            hideCoveredByCostume(shown);
            shown.set(kCostume);
            break;
        case kSkirt:
            shown.set(kTop);
            shown.set(kSkirt);
            shown.reset(kDress);
            shown.reset(kCostume);
            break;
        case kHat:
            shown.reset(kHairPiece);
            break;
        case kHairPiece:
            shown.reset(kHat);
            break;
        default:
            shown.set(kHair);
            // Taking off a costume could leave the body bare, so the dress comes back unless a top
            // or skirt is showing. A changed top also lands here, and it was already set above.
            if (!shown.test(kTop) && !shown.test(kSkirt))
                shown.set(kDress);
            shown.reset(kCostume);
            break;
    }
    return c;
}

int drawLike(int step) {
    return ve::Random::intIn(likeLow(step), likeHigh(step));
}

// Returns a reference, so callers write to the shared table through it. With 30 columns, row 2 and
// column 14 are element 74. The indices are not checked.
int& tableAt(int row, int column) {
    return check_other_char_item[row * kColumns + column];
}

void fillContestantsTable() {
    for (int r = 1; r <= kContestants; ++r) {
        for (int c = 1; c <= kLastColumn; ++c) {
            tableAt(r, c) = c == 14 ? drawItem14() : ve::Random::intIn(1, 5);
        }
    }
}

// The two shares add up to 100 and the last field is the winner: 51 gives 51 to 49 for girl 1, 30
// gives 30 to 70 for girl 2. A tie at 50 becomes 49 to 51, so there is always a winner.
Verdict verdictFor(int p) {
    if (p == 50)
        return {49, 51, 2};
    return {p, 100 - p, p > 50 ? 1 : 2};
}

int drawShare() {
    return ve::Random::intIn(20, 99);
}

Shown applyRowRules(int row, bool finalist) {
    return applyRowRulesWithDraw(row, finalist, ve::Random::intIn(1, 3));
}

// Changes the table as well as the result. The draw is a parameter, so a caller can fix the
// outcome.
Shown applyRowRulesWithDraw(int row, bool finalist, int draw) {
    Shown shown = allParts();
    shown.reset(kCostume);  // created hidden
    if (draw == 1 || draw == 2) {
        // The costume is erased from the row itself, so a later call for the same row finds none,
        // even with draw 3.
        tableAt(row, kCostume) = 0;
        shown.reset(kTop);
        shown.reset(kSkirt);
    }
    if (tableAt(row, kCostume) == 0) {
        if (finalist && (tableAt(row, kSkirt) == 2 || tableAt(row, kTop) == 18)) {
            shown.set(kTop);
            shown.set(kSkirt);
            shown.reset(kDress);
        }
        shown.reset(kCostume);
    } else {
        hideCoveredByCostume(shown);
        shown.set(kCostume);
    }
    // A hat wins over a hair piece: with both above 0 only the hat shows. With both at 0 neither
    // is hidden.
    if (tableAt(row, kHat) > 0) {
        shown.reset(kHairPiece);
    } else if (tableAt(row, kHairPiece) > 0) {
        shown.reset(kHat);
    }
    return shown;
}

}  // namespace contest
