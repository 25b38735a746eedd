// The wardrobe: the eighteen clothing categories by name and the rules of what hides what, one
// set for each scene that shows a dressed girl. The rules differ on purpose and say so by name:
// the composed player (every scene but the dress-up's editing), the contest's rival when she is
// drawn, and the dress-up's own as the player applies items and moves between categories.
#pragma once

#include <array>
#include <bitset>

namespace wardrobe {

// Clothing categories, as the dress-up's bar numbers them (the art's "dressup_use_item_<c>_*").
enum Category : int {
    kBackdrop = 1,
    kSkirt = 2,
    kHandHeld = 3,
    kJacket = 4,
    kBrooch = 5,
    kHat = 6,
    kEarrings = 7,
    kBag = 8,
    kHair = 9,
    kGloves = 10,
    kCostume = 11,  // a full-body outfit
    kLegwear = 12,
    kNecklace = 13,
    kDress = 14,
    kBelt = 15,
    kShoes = 16,
    kHairPiece = 17,
    kTop = 18,
};
inline constexpr int kCategories = 18;

// Variants worn, [c] for category c (entry 0 unused); 0 = nothing worn.
using Worn = std::array<int, kCategories + 1>;
// Categories shown (bit c for category c).
using Shown = std::bitset<kCategories + 1>;

// What a costume covers, in the order the rules go through it.
inline constexpr std::array<int, 8> kCoveredByCostume = {kTop, kDress,     kSkirt, kJacket,
                                                         kHat, kHairPiece, kHair,  kEarrings};

// --- The composed player ---
// A costume hides what it covers; without one the costume is hidden, and a skirt or a top hides
// the dress; a hat wins over a hair piece. For the dress-up variant (`clearing`) what a rule
// hides is also cleared as the rules go (a later rule reads the earlier ones' clearing), and the
// costume's entry is written all the same when a skirt or top clears the dress.
struct PlayerOutcome {
    std::array<bool, kCategories + 1> hidden{};
    std::array<bool, kCategories + 1> cleared{};
};
PlayerOutcome playerRules(const Worn& worn, bool clearing);

// --- The contest's rival, as she is drawn ---
// Unlike the player's: without a costume the covered parts are shown, and a dress hides the skirt
// and the top (the player's skirt or top hides the dress). A hat wins over a hair piece. Every
// part 2..18 starts shown.
Shown rivalShownAtStart(const Worn& rival);

// --- The dress-up, applying an item ---
// What wearing an item of `category` takes off: a dress takes off the costume, the skirt and the
// top; a costume the dress, the skirt, the top and the jacket; a skirt or a top the costume and
// the dress; a hat the hair piece and a hair piece the hat (hidden at once too). A brooch brings
// the belt's variant 1 along when no belt is worn (`companion`).
struct ApplyOutcome {
    Shown cleared;
    Shown hidden;
    int companion = 0;  // a category worn along when nothing is worn there; 0: none
    int companionVariant = 0;
};
ApplyOutcome applying(int category);

// --- The dress-up, on entering a category ---
// From what is shown now and what the player has worn (`worn`, [c]): the rules of the worn
// costume, dress, hat and hair piece, then what entering `entered` brings forward (its own part
// and what goes with it). Only a part in `present` can be shown (a missing part stays unseen and
// reads as hidden to the later rules).
Shown dressupShownOnEntering(const int* worn, const Shown& shown, const Shown& present,
                             int entered);

}  // namespace wardrobe
