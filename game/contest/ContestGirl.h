// How the contest scenes hold their girls: the player's girl as the shared state composes her,
// or a generated girl (the rival, a voting contestant, a finalist) of plain, untinted parts whose
// visibility the scene decides; each in a girl layer anchored at its centre, at a design point
// and scale of the scene's choosing.
#pragma once

#include "engine/base/Geometry.h"
#include "game/contest/ContestRules.h"
#include "game/services/ComposedGirl.h"

namespace contest {

// Where a girl layer stands (design points) and its scale.
struct Placement {
    ve::Vec2 at;
    float scaleX = 1;
    float scaleY = 1;
    int z = 2;
};

// The player's girl (tinted parts as hue sprites, the composition's own visibility rules); a
// part whose tint is 0 is a plain sprite, which shows the same colours.
ComposedGirl* addPlayer(ve::Node* parent, const Placement& where);
// A generated girl, every part visible until the scene shows what its rules say. With
// `hueLinerAnd14` the eyeliner and category 14 are hue sprites left at hue 0 (the rival), else
// every part is a plain sprite.
ComposedGirl* addGenerated(ve::Node* parent, const GirlLook& look, const Placement& where,
                           bool hueLinerAnd14 = false);
// A voting contestant or finalist: row `row` of the contestants table with girl number `girl`.
GirlLook rowLook(int row, int girl);
// Shows exactly the clothing categories of `shown` (2..18).
void showOnly(ComposedGirl* girl, const Shown& shown);

}  // namespace contest
