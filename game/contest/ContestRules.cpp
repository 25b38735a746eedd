// The contest show's rules: outfits drawn, changed and shown, likes, the table and the verdict.
#include "game/contest/ContestRules.h"

#include "engine/base/Random.h"
#include "game/app/GameGlobals.h"

namespace contest {
namespace {

// Leaves bit 11 itself alone; callers decide whether the full-body outfit shows.
void hideCoveredBy11(Shown& shown) {
    for (int c : kCoveredBy11)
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
    // Starts at entry 1, since entry 0 holds 0, which means not worn.
    return kItem14Choices[ve::Random::intIn(1, 5)];
}

Outfit makeRivalOutfit(const int* player) {
    Outfit rival{};
    for (int i = 1; i <= kCategories; ++i) {
        // Drawn for category 14 too, where drawItem14 then replaces it. The extra draw is part of
        // the seeded order, so skipping it would change every later category.
        int v = ve::Random::intIn(1, 5);
        if (i == 14) {
            v = drawItem14();
        } else if (player && v == player[i]) {
            // Moves off the player's variant without another draw: a player wearing 3 turns a
            // drawn 3 into 4, and a 5 into 6.
            v = v + 1;
        }
        rival[i] = v;
    }
    // Cleared after the loop, so the number of draws does not depend on what the player wears.
    if (player && player[11] > 0)
        rival[11] = 0;
    return rival;
}

// The rules run in order, later ones overriding earlier ones. With category 11 at 0, 14 at 6 and 6
// at 3, categories 11, 2, 18 and 17 end up hidden and the others from 2 up stay visible.
Shown rivalShownAtStart(const Outfit& rival) {
    Shown shown = allParts();
    if (rival[11] > 0) {
        hideCoveredBy11(shown);
    } else {
        shown.reset(11);
        for (int c : kCoveredBy11)
            shown.set(c);
    }
    if (rival[14] > 0) {
        shown.reset(2);
        shown.reset(18);
    }
    if (rival[6] > 0) {
        shown.set(6);
        shown.reset(17);
    } else if (rival[17] > 0) {
        shown.set(17);
        shown.reset(6);
    }
    return shown;
}

int changeRival(Outfit& rival, Shown& shown) {
    // The mask gives 0 to 15, so c runs from 2 to 17. Category 18 is never drawn itself, but it
    // appears together with 2.
    const int c = static_cast<int>(ve::Random::next() & 15u) + 2;
    rival[c] = ve::Random::intIn(1, 5);
    shown.set(c);
    switch (c) {
        case 14:
            rival[14] = drawItem14();
            shown.reset(18);
            shown.reset(2);
            break;
        case 11:
            hideCoveredBy11(shown);
            shown.set(11);
            break;
        case 2:
            shown.set(18);
            shown.set(2);
            shown.reset(14);
            shown.reset(11);
            break;
        case 6:
            shown.reset(17);
            break;
        case 17:
            shown.reset(6);
            break;
        default:
            shown.set(9);
            // While 11 was showing, 18, 2 and 14 may all have been hidden. Bringing 14 back keeps
            // the girl from losing all of them once 11 is hidden below.
            if (!shown.test(18) && !shown.test(2))
                shown.set(14);
            shown.reset(11);
            break;
    }
    return c;
}

int drawLike(int step) {
    // Neighbouring steps share a bound, so the numbers never fall from one step to the next: step
    // 3 gives 30000 to 40000, step 4 gives 40000 to 50000.
    return ve::Random::intIn(likeLow(step), likeHigh(step));
}

int& tableAt(int row, int column) {
    // Returns a reference into the shared table, so callers write through it. Nothing is range
    // checked: column 30 of a row would be column 0 of the next.
    return check_other_char_item[row * kColumns + column];
}

void fillContestantsTable() {
    for (int r = 1; r <= kContestants; ++r) {
        for (int c = 1; c <= kLastColumn; ++c) {
            tableAt(r, c) = c == 14 ? drawItem14() : ve::Random::intIn(1, 5);
        }
    }
}

Verdict verdictFor(int p) {
    // A tie is not allowed, so 50 becomes 49 to 51 for the right side. Otherwise 73 gives 73 to 27
    // and a left win, and 20 gives 20 to 80 and a right win.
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

Shown applyRowRulesWithDraw(int row, bool finalist, int draw) {
    Shown shown = allParts();
    shown.reset(11);  // created hidden
    if (draw == 1 || draw == 2) {
        // Written to the shared table, not just to `shown`, so the row has lost its full-body
        // outfit for later readers too, even if a later call draws 3.
        tableAt(row, 11) = 0;
        shown.reset(18);
        shown.reset(2);
    }
    if (tableAt(row, 11) == 0) {
        // Comes after the draw's hiding of 18 and 2, so it can bring them back for a finalist.
        if (finalist && (tableAt(row, 2) == 2 || tableAt(row, 18) == 18)) {
            shown.set(18);
            shown.set(2);
            shown.reset(14);
        }
        shown.reset(11);
    } else {
        hideCoveredBy11(shown);
        shown.set(11);
    }
    // This step only hides, so 6 and 17 both stay hidden when category 11 has covered them.
    if (tableAt(row, 6) > 0) {
        shown.reset(17);
    } else if (tableAt(row, 17) > 0) {
        shown.reset(6);
    }
    return shown;
}

}  // namespace contest
