// The dressed girl: one composition of the 26 full-figure images (underlay, body, seven makeup
// parts, seventeen clothing categories) stacked at the girl centre inside a layer of their own,
// tinted by hue, with the visibility rules between clothing categories. Every scene that shows
// a girl (dress-up, photo shoot, contest) builds her through this class.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "game/services/Wardrobe.h"

namespace ve {
class Sprite;
}
class SpriteWithHue;

// Whose state is drawn: the variants and tints the composition reads. The player's look comes
// from the shared globals (player()); a contestant's is filled by the contest scenes.
struct GirlLook {
    int girl = 1;                          // 1..5: body and the per-girl makeup images
    int category9Girl = 1;                 // 1..5: girl number in the images of clothing category 9
    std::array<int, 19> clothing{};        // [c]: variant of clothing category c (1..18), 0 = none
    std::array<int, 11> makeup{};          // [m]: variant of makeup category m (1,2,3,4,6,7,10)
    std::array<float, 19> clothingTint{};  // [c]: tint value 0..1 of clothing category c
    std::array<float, 11> makeupTint{};    // [m]: tint value 0..1 of makeup category m

    // The player's girl now: Which_char_Girl (also for category 9), Dressup_int,
    // DressUpItemColor, MakeUpItemColor and the seven makeup counters. Game thread only.
    static GirlLook player();
    // A contestant of the contest table: `row` points at column 0 of her row of
    // check_other_char_item (columns 1..18 clothing; 19..25 eyeballs, eye shadow, eyeliner,
    // eyelashes, eyebrows, blush, lips); no tints; category 9 drawn with her own girl number.
    static GirlLook contestant(const int* row, int girl);
};

class ComposedGirl : public ve::Layer {
public:
    // Girl centre and the z-order of the girl layer in its scene, in design points.
    static constexpr float kCentreX = 320;
    static constexpr float kCentreY = 568;
    static constexpr float kCategory6Y = 578;  // category 6 stands 10 units higher
    static constexpr int kZOrder = 10;
    static constexpr int kPartCount = 26;
    static constexpr int kCategoryCount = 18;

    // One row of the stack, bottom first.
    enum class Kind { Underlay, Body, Makeup, Clothing };
    struct Part {
        Kind kind;
        int number;  // makeup category for Makeup, clothing category for Clothing, else 0
    };
    // The 26 parts in drawing order: underlay, body, makeup 6, 2, 10, 4, 3, 1, 7, then clothing
    // 12, 16, 2, 18, 10, 3, 8, 14, 13, 4, 11, 15, 5, 9, 7, 6, 17. Category 1 (the backdrop) is
    // not part of the girl: the scenes draw it themselves.
    static const std::array<Part, kPartCount>& stack();
    // Bit of a stack row, for Options::hueParts.
    static constexpr uint32_t bit(int stackIndex) { return uint32_t{1} << stackIndex; }
    static constexpr uint32_t kAllHue = (uint32_t{1} << kPartCount) - 1 - 0b11;  // not the body
    // Stack index of a clothing category (2..18) or makeup category (1,2,3,4,6,7,10); -1 if none.
    static int clothingIndex(int category);
    static int makeupIndex(int category);

    // Image names, as the assets are named.
    static std::string clothingImage(int category, int variant, int category9Girl);
    static std::string makeupImage(int category, int girl, int variant);  // blush ignores girl
    static std::string bodyImage(int girl);
    static std::string underlayImage(int girl);

    // Which visibility rules run once the parts exist.
    enum class Rules {
        Player,  // wardrobe::playerRules (a costume hides what it covers; else the costume is
                 // hidden and a skirt or top hides the dress; a hat wins over a hair piece)
        None,    // every part stays visible; the caller applies its own
    };

    struct Options {
        // Rows (bits of stack indexes) made hue sprites; the others are plain sprites.
        // Default: every part but the underlay and the body.
        uint32_t hueParts = kAllHue;
        // Hue sprites take setHue(tint * 2 pi) from the look; false leaves them at hue 0.
        bool applyTints = true;
        Rules rules = Rules::Player;
        // The dress-up variant: what the rules hide is also cleared in this array (indexed by
        // clothing category, e.g. Dressup_int) and in the composed look, and a cleared part
        // shows its variant 0. Null: only hide.
        int* clearHiddenInto = nullptr;
        // The holding layer: position (design points) and scale. With anchoredAtCentre the
        // layer's anchor is its centre and counts for its position (the contest layers), so the
        // girl is shown at `position`, scaled about it; otherwise the layer's bottom-left
        // corner stands at `position`.
        ve::Vec2 position{0, 0};
        float scaleX = 1;
        float scaleY = 1;
        bool anchoredAtCentre = false;
    };

    // The girl layer holding every part of `look`, the rules applied. Null only when the layer
    // cannot be made; a part whose image is missing shows the engine's placeholder.
    static ComposedGirl* create(const GirlLook& look);
    static ComposedGirl* create(const GirlLook& look, const Options& options);
    // create() added to `parent` at `zOrder`; null (nothing added) when it fails.
    static ComposedGirl* addTo(ve::Node* parent, const GirlLook& look, const Options& options,
                               int zOrder = kZOrder);

    // The look as composed (and as cleared by the dress-up rules), kept up to date by
    // setClothingVariant and setClothingTint.
    const GirlLook& look() const { return look_; }

    // Parts: the sprite of a stack row, clothing category (2..18) or makeup category; null for
    // a number that is no part. hue*() is null for a part made as a plain sprite.
    ve::Sprite* part(int stackIndex) const;
    ve::Sprite* clothing(int category) const;
    ve::Sprite* makeup(int category) const;
    ve::Sprite* body() const { return part(1); }
    ve::Sprite* underlay() const { return part(0); }
    SpriteWithHue* hueClothing(int category) const;
    SpriteWithHue* hueMakeup(int category) const;

    // Shows another variant of a clothing category: the image changes, position, scale, tint,
    // visibility and place in the stack stay. The look's variant follows.
    void setClothingVariant(int category, int variant);
    // Tint value 0..1 of a clothing category: setHue(v * 2 pi) on a hue part (a plain part
    // keeps its colours); the look's tint follows.
    void setClothingTint(int category, float value);
    void setClothingVisible(int category, bool visible);
    bool isClothingVisible(int category) const;

    // The hue angle of a tint value: v * 2 pi, the product in double precision.
    static float hueOf(float tintValue);

    // The player's rules on a set of clothing variants ([c], c = 1..18): which categories they
    // hide and, for the dress-up variant, which entries they clear (wardrobe::playerRules).
    using RuleOutcome = wardrobe::PlayerOutcome;
    static RuleOutcome playerRules(const std::array<int, 19>& clothing, bool clearing);
    // Applies the player rules to the parts now (hiding what they hide; showing nothing), and
    // clears into `clearInto` (null: only hide).
    void applyPlayerRules(int* clearInto);

private:
    bool initWith(const GirlLook& look, const Options& options);
    ve::Sprite* makePart(int stackIndex, const Options& options);

    GirlLook look_;
    std::array<ve::Sprite*, kPartCount> parts_{};
};
