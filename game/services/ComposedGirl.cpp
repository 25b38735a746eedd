// The dressed girl's composition: the stack of 26 parts, their images, scales and tints, and the
// visibility rules (with the dress-up variant that also clears what they hide).
#include "game/services/ComposedGirl.h"

#include <cstdio>
#include <new>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/app/DesignSpace.h"
#include "game/app/GameGlobals.h"
#include "game/services/NodeHelpers.h"
#include "game/services/SpriteWithHue.h"

namespace {

using Kind = ComposedGirl::Kind;

// A row's index here is also its slot in `parts_` and its bit in `Options::hueParts`, and a later
// row is drawn over an earlier one. `underlay()` and `body()` read rows 0 and 1 directly, and
// `kAllHue` masks out those same two rows, so they have to stay first.
constexpr std::array<ComposedGirl::Part, ComposedGirl::kPartCount> kStack = {{
    {Kind::Underlay, 0},  {Kind::Body, 0},      {Kind::Makeup, 6},    {Kind::Makeup, 2},
    {Kind::Makeup, 10},   {Kind::Makeup, 4},    {Kind::Makeup, 3},    {Kind::Makeup, 1},
    {Kind::Makeup, 7},    {Kind::Clothing, 12}, {Kind::Clothing, 16}, {Kind::Clothing, 2},
    {Kind::Clothing, 18}, {Kind::Clothing, 10}, {Kind::Clothing, 3},  {Kind::Clothing, 8},
    {Kind::Clothing, 14}, {Kind::Clothing, 13}, {Kind::Clothing, 4},  {Kind::Clothing, 11},
    {Kind::Clothing, 15}, {Kind::Clothing, 5},  {Kind::Clothing, 9},  {Kind::Clothing, 7},
    {Kind::Clothing, 6},  {Kind::Clothing, 17},
}};

using nodes::numbered;

// Guards the setters that index the look's 19-entry arrays. Category 1 is refused as well, since
// it has no row in the stack.
bool validClothing(int c) {
    return c >= 2 && c <= ComposedGirl::kCategoryCount;
}

}  // namespace

// Takes a snapshot: later changes to the globals don't reach a look already made. Makeup variants
// 5, 8 and 9 stay 0, and no stack row reads them.
GirlLook GirlLook::player() {
    GirlLook look;
    look.girl = Which_char_Girl;
    look.category9Girl = Which_char_Girl;
    for (int c = 1; c <= 18; ++c) {
        look.clothing[c] = Dressup_int[c];
        look.clothingTint[c] = DressUpItemColor[c];
    }
    for (int m = 1; m <= 10; ++m)
        look.makeupTint[m] = MakeUpItemColor[m];
    look.makeup[1] = Blush_count;
    look.makeup[2] = EyeShadow_Count;
    look.makeup[3] = EyeBrow_Count;
    look.makeup[4] = EyeLash_Count;
    look.makeup[6] = Eyeball_count;
    look.makeup[7] = Lip_Count;
    look.makeup[10] = EyeLiner_Count;
    return look;
}

// `row` needs at least 26 entries, because the last makeup read is column 19 + 6 = 25. A null row
// gives a look with every variant 0 on the given girl.
GirlLook GirlLook::contestant(const int* row, int girl) {
    GirlLook look;
    look.girl = girl;
    look.category9Girl = girl;
    if (!row)
        return look;
    for (int c = 1; c <= 18; ++c)
        look.clothing[c] = row[c];
    // Maps column order to makeup category: i = 0 puts `row[19]` into `makeup[6]`, and i = 6 puts
    // `row[25]` into `makeup[7]`.
    constexpr int kMakeupColumns[] = {6, 2, 10, 4, 3, 1, 7};  // columns 19..25
    for (int i = 0; i < 7; ++i)
        look.makeup[kMakeupColumns[i]] = row[19 + i];
    return look;
}

const std::array<ComposedGirl::Part, ComposedGirl::kPartCount>& ComposedGirl::stack() {
    return kStack;
}

// The -1 for a category without a row can go straight to `part()`, which turns it into null.
int ComposedGirl::clothingIndex(int category) {
    for (int i = 0; i < kPartCount; ++i)
        if (kStack[i].kind == Kind::Clothing && kStack[i].number == category)
            return i;
    return -1;
}

int ComposedGirl::makeupIndex(int category) {
    for (int i = 0; i < kPartCount; ++i)
        if (kStack[i].kind == Kind::Makeup && kStack[i].number == category)
            return i;
    return -1;
}

// Category 9 is drawn per girl: variant 4 on girl 2 gives "dressup_use_item_2_9_4.png", while
// category 5, variant 3 gives "dressup_use_item_5_3.png" for every girl. Variant 0 names an image
// too.
std::string ComposedGirl::clothingImage(int category, int variant, int category9Girl) {
    if (category == 9)
        return numbered("dressup_use_item_%d_9_%d.png", category9Girl, variant);
    return numbered("dressup_use_item_%d_%d.png", category, variant);
}

// The file name puts the girl before the category, the reverse of the parameters: category 7, girl
// 2, variant 5 gives "DV_use_item_2_7_5.png".
std::string ComposedGirl::makeupImage(int category, int girl, int variant) {
    if (category == 1)
        return numbered("DV_use_item_1_%d.png", variant);
    return numbered("DV_use_item_%d_%d_%d.png", girl, category, variant);
}

std::string ComposedGirl::bodyImage(int girl) {
    return numbered("Dressup_char_%d.png", girl);
}

std::string ComposedGirl::underlayImage(int girl) {
    return numbered("Dressup_char_%d_white_part.png", girl);
}

// A tint of 0.25 becomes about 1.571 radians, a quarter turn of hue.
float ComposedGirl::hueOf(float tintValue) {
    return static_cast<float>(static_cast<double>(tintValue) * 2.0 * std::numbers::pi);
}

ComposedGirl* ComposedGirl::create(const GirlLook& look) {
    return create(look, Options{});
}

ComposedGirl* ComposedGirl::create(const GirlLook& look, const Options& options) {
    return ve::makeAutoreleased<ComposedGirl>(
        [&](ComposedGirl& girl) { return girl.initWith(look, options); });
}

ComposedGirl* ComposedGirl::addTo(ve::Node* parent, const GirlLook& look, const Options& options,
                                  int zOrder) {
    // Checked before `create()`, so no girl is built when there is nothing to hold her.
    if (!parent)
        return nullptr;
    ComposedGirl* girl = create(look, options);
    if (girl)
        parent->addChild(girl, zOrder);
    return girl;
}

// Fails only when the base layer does; a part that can't be made leaves a null slot and the girl
// is still built.
bool ComposedGirl::initWith(const GirlLook& look, const Options& options) {
    if (!ve::Layer::init())
        return false;
    // Must come before the parts and the rules, since both read `look_` rather than the argument.
    look_ = look;
    if (options.anchoredAtCentre) {
        setIgnoreAnchorPointForPosition(false);
        setAnchorPoint(ve::Vec2::ANCHOR_MIDDLE);
    }
    setPosition(designFactors().at(options.position));
    setScale(options.scaleX, options.scaleY);

    // The slot is filled even when the part is null, so that indexes keep matching the stack.
    for (int i = 0; i < kPartCount; ++i) {
        parts_[i] = makePart(i, options);
        if (parts_[i])
            addChild(parts_[i]);  // no z-order: drawn in the order added
    }
    // Runs last because the rules hide sprites that must already exist.
    if (options.rules == Rules::Player)
        applyPlayerRules(options.clearHiddenInto);
    return true;
}

ve::Sprite* ComposedGirl::makePart(int stackIndex, const Options& options) {
    const Part& p = kStack[stackIndex];
    const DesignFactors f = designFactors();
    std::string image;
    float tint = 0;
    bool uniformScale = false;
    switch (p.kind) {
        case Kind::Underlay:
            image = underlayImage(look_.girl);
            break;
        case Kind::Body:
            image = bodyImage(look_.girl);
            break;
        case Kind::Makeup:
            image = makeupImage(p.number, look_.girl, look_.makeup[p.number]);
            tint = look_.makeupTint[p.number];
            uniformScale = true;
            break;
        case Kind::Clothing:
            image = clothingImage(p.number, look_.clothing[p.number], look_.category9Girl);
            tint = look_.clothingTint[p.number];
            break;
    }

    ve::Sprite* sprite = nullptr;
    SpriteWithHue* hue = nullptr;
    // Row 9 (clothing 12), for example, is a hue sprite when bit 512 is set.
    if (options.hueParts & bit(stackIndex)) {
        hue = SpriteWithHue::create(image);
        sprite = hue;
    } else {
        sprite = ve::Sprite::create(image);
    }
    if (!sprite) {
        ve::Log::printf(ve::LogLevel::Error, "ComposedGirl", "cannot make the part %s",
                        image.c_str());
        return nullptr;
    }
    // A plain sprite leaves `hue` null, so its tint is ignored here though it stays in the look.
    if (hue && options.applyTints)
        hue->setHue(hueOf(tint));
    // Makeup takes one factor on both axes; the underlay, body and clothing scale separately in x
    // and y.
    if (uniformScale)
        sprite->setScale(f.s);
    else
        sprite->setScale(f.sx, f.sy);
    const bool raised = p.kind == Kind::Clothing && p.number == 6;
    sprite->setPosition(f.at(kCentreX, raised ? kCategory6Y : kCentreY));
    return sprite;
}

ve::Sprite* ComposedGirl::part(int stackIndex) const {
    if (stackIndex < 0 || stackIndex >= kPartCount)
        return nullptr;
    return parts_[stackIndex];
}

ve::Sprite* ComposedGirl::clothing(int category) const {
    return part(clothingIndex(category));
}

ve::Sprite* ComposedGirl::makeup(int category) const {
    return part(makeupIndex(category));
}

// The cast gives null both for a missing part and for one made as a plain sprite.
SpriteWithHue* ComposedGirl::hueClothing(int category) const {
    return dynamic_cast<SpriteWithHue*>(clothing(category));
}

SpriteWithHue* ComposedGirl::hueMakeup(int category) const {
    return dynamic_cast<SpriteWithHue*>(makeup(category));
}

// Swaps the image without running the visibility rules again, so a caller that needs them must
// call `applyPlayerRules` afterwards. The look is updated even when the sprite is missing.
void ComposedGirl::setClothingVariant(int category, int variant) {
    if (!validClothing(category))
        return;
    look_.clothing[category] = variant;
    if (ve::Sprite* s = clothing(category))
        s->setTexture(clothingImage(category, variant, look_.category9Girl));
}

// The value is stored and applied without clamping.
void ComposedGirl::setClothingTint(int category, float value) {
    if (!validClothing(category))
        return;
    look_.clothingTint[category] = value;
    if (SpriteWithHue* s = hueClothing(category))
        s->setHue(hueOf(value));
}

// Needs no range check, as the category is only searched for and never used as an index. The look
// is left unchanged.
void ComposedGirl::setClothingVisible(int category, bool visible) {
    if (ve::Sprite* s = clothing(category))
        s->setVisible(visible);
}

bool ComposedGirl::isClothingVisible(int category) const {
    ve::Sprite* s = clothing(category);
    return s && s->isVisible();
}

ComposedGirl::RuleOutcome ComposedGirl::playerRules(const std::array<int, 19>& clothing,
                                                    bool clearing) {
    return wardrobe::playerRules(clothing, clearing);
}

// The outcome is worked out once from the look before the loop, so variants cleared along the way
// don't affect later categories. Nothing is made visible again: a part hidden by an earlier call
// stays hidden until `setClothingVisible` shows it.
void ComposedGirl::applyPlayerRules(int* clearInto) {
    const RuleOutcome out = playerRules(look_.clothing, clearInto != nullptr);
    for (int c = 2; c <= kCategoryCount; ++c) {
        if (out.hidden[c])
            setClothingVisible(c, false);
        if (out.cleared[c]) {
            // Cleared means nothing worn: the part shows variant 0, so a later rule that shows
            // it again never brings back an item the state no longer holds.
            setClothingVariant(c, 0);
            // Relies on the rules clearing nothing when `clearInto` is null. The array is indexed
            // by category, so it needs 19 entries.
            clearInto[c] = 0;
        }
    }
}
