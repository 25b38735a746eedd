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
    const GirlLook look = GirlLook::player();
    ComposedGirl::Options options = optionsFor(where);
    // A part at tint 0 shows its image unchanged: a plain sprite draws it the same, without the
    // hue program's cost on every pixel of a full-figure image (and it batches).
    options.hueParts = 0;
    for (int i = 0; i < ComposedGirl::kPartCount; ++i) {
        const ComposedGirl::Part& part = ComposedGirl::stack()[i];
        float tint = 0;
        if (part.kind == ComposedGirl::Kind::Makeup)
            tint = look.makeupTint[part.number];
        else if (part.kind == ComposedGirl::Kind::Clothing)
            tint = look.clothingTint[part.number];
        if (tint != 0)
            options.hueParts |= ComposedGirl::bit(i) & ComposedGirl::kAllHue;
    }
    return ComposedGirl::addTo(parent, look, options, where.z);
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

}  // namespace contest
