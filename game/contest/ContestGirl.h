// How the contest scenes draw a girl into a girl layer: the player's girl from the shared state,
// or a generated girl (the rival, a voting contestant, a finalist) from a look of her own with
// plain sprites and no tint; and the clothing parts kept by category, so the scene can apply
// its own visibility rules and change an item's image.
#pragma once

#include <array>
#include <string>

#include "game/contest/ContestRules.h"

namespace ve {
class Node;
class Sprite;
}  // namespace ve

namespace contest {

// A generated girl's look.
struct GirlLook {
    int girl = 1;           // body and makeup images
    int category9Girl = 1;  // the girl number in category 9's images
    Outfit outfit{};        // clothing variants 1..18
    // Makeup variants in drawing order: eyeballs, eye shadow, eyeliner, eyelashes, eyebrows,
    // blush, lips (the table's columns 19..25).
    std::array<int, 7> makeup{};
    // The rival's eyeliner and category 14 are hue sprites at hue 0; everything else is plain.
    bool hueLinerAnd14 = false;
};

// The clothing parts of a drawn girl by category (2..18); null where a part could not be made.
struct GirlParts {
    std::array<ve::Sprite*, kCategories + 1> clothing{};

    ve::Sprite* part(int category) const {
        return category >= 1 && category <= kCategories ? clothing[category] : nullptr;
    }
    // Shows exactly the categories of `shown` among 2..18.
    void show(const Shown& shown) const;
};

// The clothing image of a category and variant ("dressup_use_item_%d_%d.png"; category 9 as
// "dressup_use_item_%d_9_%d.png" with `category9Girl`).
std::string clothingImage(int category, int variant, int category9Girl);

// The player's girl as the shared state composes her (tints and visibility rules included).
GirlParts drawPlayer(ve::Node* layer);
// A generated girl, every part visible (the scene then applies its own rules with show()).
GirlParts drawGenerated(ve::Node* layer, const GirlLook& look);

}  // namespace contest
