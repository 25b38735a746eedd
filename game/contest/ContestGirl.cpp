// The contest's girls: part bookkeeping and image names; the drawing itself is the shared
// composition's.
#include "game/contest/ContestGirl.h"

#include <cstdio>

#include "engine/scene/Sprite.h"

namespace contest {

void GirlParts::show(const Shown& shown) const {
    for (int c = 2; c <= kCategories; ++c)
        if (clothing[c])
            clothing[c]->setVisible(shown.test(c));
}

std::string clothingImage(int category, int variant, int category9Girl) {
    char file[48];
    if (category == 9) {
        std::snprintf(file, sizeof file, "dressup_use_item_%d_9_%d.png", category9Girl, variant);
    } else {
        std::snprintf(file, sizeof file, "dressup_use_item_%d_%d.png", category, variant);
    }
    return file;
}

// Until the shared composition is merged in, no girl is drawn.
GirlParts drawPlayer(ve::Node*) {
    return {};
}

GirlParts drawGenerated(ve::Node*, const GirlLook&) {
    return {};
}

}  // namespace contest
