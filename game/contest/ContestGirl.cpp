// The contest's girls through the shared composition: options per kind of girl, and visibility.
#include "game/contest/ContestGirl.h"

#include "game/app/GameGlobals.h"

namespace contest {
namespace {

ComposedGirl::Options optionsFor(const Placement& where) {
    ComposedGirl::Options options;
    options.position = where.at;
    options.scaleX = where.scaleX;
    options.scaleY = where.scaleY;
    options.anchoredAtCentre = true;
    return options;
}

}  // namespace

ComposedGirl* addPlayer(ve::Node* parent, const Placement& where) {
    return ComposedGirl::addTo(parent, GirlLook::player(), optionsFor(where), where.z);
}

ComposedGirl* addGenerated(ve::Node* parent, const GirlLook& look, const Placement& where,
                           bool hueLinerAnd14) {
    ComposedGirl::Options options = optionsFor(where);
    options.hueParts = 0;
    if (hueLinerAnd14) {
        options.hueParts = ComposedGirl::bit(ComposedGirl::makeupIndex(10)) |
                           ComposedGirl::bit(ComposedGirl::clothingIndex(14));
    }
    options.applyTints = false;
    options.rules = ComposedGirl::Rules::None;
    return ComposedGirl::addTo(parent, look, options, where.z);
}

GirlLook rowLook(int row, int girl) {
    return GirlLook::contestant(&tableAt(row, 0), girl);
}

void showOnly(ComposedGirl* girl, const Shown& shown) {
    if (!girl)
        return;
    for (int c = 2; c <= kCategories; ++c)
        girl->setClothingVisible(c, shown.test(c));
}

Shown shownOf(const ComposedGirl* girl) {
    Shown shown;
    if (!girl)
        return shown;
    for (int c = 2; c <= kCategories; ++c)
        if (girl->isClothingVisible(c))
            shown.set(c);
    return shown;
}

}  // namespace contest
