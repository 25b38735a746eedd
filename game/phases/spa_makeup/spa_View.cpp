// The spa scene: building the face, the effects, the paged tool panel and the clock; the page
// activation with the face snapshot; the touch cases; every tool while dragged and released; the
// clock, the sparkle with its praise, and the completion check.
#include "game/phases/spa_makeup/spa_View.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Animate.h"
#include "engine/scene/Animation.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/app/GameGlobals.h"
#include "game/app/SavedKeys.h"
#include "game/menus/SettingPanel.h"
#include "game/services/CommanBridge.h"
#include "game/services/GameAudio.h"
#include "game/services/helper_class.h"

namespace {

constexpr const char* kTag = "spa";
constexpr const char* kRubSoundJob = "rub_Sound";
constexpr const char* kPluckJob = "resetsoundTag";
constexpr const char* kSetToucheJob = "setTouche";  // SceneFrame's re-enable job

constexpr ve::Vec2 kCheckpoints[spa_View::kCheckpointCount] = {
    {174, 750}, {219, 804}, {286, 837}, {364, 827}, {431, 785}, {272, 765}, {358, 757},
    {166, 597}, {184, 536}, {214, 476}, {268, 431}, {324, 409}, {381, 442}, {428, 488},
    {458, 536}, {472, 597}, {406, 597}, {233, 598}, {247, 540}, {381, 546}, {320, 705},
    {320, 637}, {469, 729}, {317, 574}, {316, 485}};
constexpr ve::Vec2 kPimples[spa_View::kPimpleCount] = {
    {246, 799}, {411, 758}, {187, 585}, {400, 586}, {213, 490}, {443, 520}, {318, 412}};
// Per girl 1..5: left brow, right brow.
constexpr ve::Vec2 kBrows[5][2] = {{{207, 730}, {421, 728}},
                                   {{212, 722}, {421, 721}},
                                   {{213, 723}, {427, 723}},
                                   {{215, 723}, {427, 723}},
                                   {{215, 723}, {427, 723}}};
constexpr ve::Vec2 kIcons[11] = {{0, 0},     {203, 173}, {440, 240}, {191, 171},
                                 {440, 240}, {180, 173}, {440, 240}, {205, 162},
                                 {454, 166}, {214, 162}, {458, 213}};
constexpr int kPages[11] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
// Where the in-hand images of the mask brushes 3 and 5 lie at rest (page coordinates).
constexpr ve::Vec2 kBrushRest3{225, 254};
// The probe's size before its 0.8 scale (the former "Done_Btn.png" probe's).
constexpr ve::Size kProbeSize{140, 70};
constexpr ve::Vec2 kBrushRest5{240, 234};

// Global z-orders.
constexpr float kGzIcon = 250;
constexpr float kGzInHandRest = 275;
constexpr float kGzHeld = 400;
constexpr float kGzHeldLow = 300;
constexpr float kGzSliceOnEye = 250;
constexpr float kGzSliceRest = 100;

constexpr uint8_t kActive = 255;
constexpr uint8_t kInactive = 254;
constexpr uint8_t kDimmed = 150;
constexpr uint8_t kRinsedFloor = 25;  // a rinse or a steam ends at this opacity

bool isMaskTool(int tool) {
    return tool == 1 || tool == 3 || tool == 5;
}
bool isShowerTool(int tool) {
    return tool == 2 || tool == 4 || tool == 6;
}
// The mask a mask or shower tool works on: 0, 1 or 2.
int maskIndexOf(int tool) {
    return (tool - 1) / 2;
}

ve::Sprite* addSprite(ve::Node* parent, const std::string& file, ve::Vec2 at, int z = 0) {
    ve::Sprite* sprite = ve::Sprite::create(file);
    if (!sprite)
        return nullptr;
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

ve::ParticleSystem* addParticle(ve::Node* parent, const char* file, ve::Vec2 at, int z,
                                float globalZ) {
    ve::ParticleSystem* p = ve::ParticleSystem::create(file);
    if (!p)
        return nullptr;
    p->setPosition(at);
    p->setGlobalZOrder(globalZ);
    parent->addChild(p, z);
    return p;
}

void setOpacityIf(ve::Node* node, uint8_t opacity) {
    if (node)
        node->setOpacity(opacity);
}

void setVisibleIf(ve::Node* node, bool visible) {
    if (node)
        node->setVisible(visible);
}

std::string fmt(const char* pattern, int n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}

}  // namespace

// --- Layout ---

ve::Vec2 spa_View::checkpointAt(int i) {
    return i >= 0 && i < kCheckpointCount ? kCheckpoints[i] : ve::Vec2();
}
ve::Vec2 spa_View::pimpleAt(int i) {
    return i >= 0 && i < kPimpleCount ? kPimples[i] : ve::Vec2();
}
ve::Vec2 spa_View::browAt(int girl, int side) {
    const int g = girl >= 1 && girl <= 5 ? girl : 1;
    return kBrows[g - 1][side == 0 ? 0 : 1];
}
ve::Vec2 spa_View::iconAt(int tool) {
    return tool >= 1 && tool <= 10 ? kIcons[tool] : ve::Vec2();
}
int spa_View::pageOf(int tool) {
    return tool >= 1 && tool <= 10 ? kPages[tool] : -1;
}
ve::Vec2 spa_View::strokeOffset(int tool) {
    return tool == 1 ? ve::Vec2(-30, 65) : ve::Vec2(-30, 110);
}

// --- Creation ---

ve::Scene* spa_View::createScene() {
    return createSceneWith<spa_View>();
}

spa_View::~spa_View() {
    if (help_spa == helper_)
        help_spa = nullptr;
}

bool spa_View::init() {
    if (!SceneFrame::init())
        return false;
    registerTouchListener();

    // The helper sits at local z 0 but draws above the scene.
    help_spa = addEffectsHelper(0);
    if (helper_)
        helper_->setGlobalZOrder(1000);

    settingPanel_ = SettingPanel::addTo(this, kZSettingPanel, {-320, 570});

    buildFace();
    buildEffects();
    buildPanel();
    buildClock();
    eyeTargets_ = {kEyeA, kEyeB};
    layer_opacity();
    return true;
}

void spa_View::buildFace() {
    const DesignFactors f = designFactors();
    const ve::Vec2 centre = f.at(320, 568);

    background_ = addSprite(this, kBackground, centre);
    if (background_)
        background_->setScale(f.sx, f.sy);
    if (ve::ParticleSystem* shine = addParticle(this, "bgshine.plist", centre, 0, 0))
        shine->setScale(f.s);

    // A girl number outside 1..5 has no images of its own: girl 1 stands in for her.
    const int girl = Which_char_Girl >= 1 && Which_char_Girl <= 5 ? Which_char_Girl : 1;
    face_ = addSprite(this, fmt("Spa_Char_%d.png", girl), centre);
    if (face_)
        face_->setScale(f.sx, f.sy);
    for (int side = 0; side < 2; ++side) {
        const char* pattern = side == 0 ? "brow_left_%d.png" : "brow_right_%d.png";
        brows_[side] =
            addSprite(this, fmt(pattern, girl), f.at(browAt(Which_char_Girl, side)), 200);
        if (brows_[side])
            brows_[side]->setScale(f.sx, f.sy);
    }
    addSprite(this, "spa_hair_1.png", centre, 40);
    for (int i = 0; i < kPimpleCount; ++i) {
        pimples_[i] = addSprite(this, "spa_pimple.png", f.at(kPimples[i]));
        if (pimples_[i])
            pimples_[i]->setScale(f.sx, f.sy);
    }
    for (int i = 0; i < 2; ++i) {
        dirt_[i] = addSprite(this, fmt("Dirt_%d.png", i + 1), centre);
        if (dirt_[i])
            dirt_[i]->setScale(f.sx, f.sy);
    }
    mask_ = addSprite(this, kMaskImages[0], centre, 30);
    if (mask_) {
        mask_->setScale(f.s);
        mask_->setTag(kMarkReset);
    }

    // The snapshot covers the mask; it is the size of the background image.
    const ve::Size bgSize = background_ ? background_->getContentSize() : ve::Size(640, 1136);
    snapshot_ =
        ve::RenderTexture::create(static_cast<int>(bgSize.width), static_cast<int>(bgSize.height));
    if (snapshot_) {
        snapshot_->setPosition(centre);
        addChild(snapshot_, 35);
    } else {
        VE_LOGE(kTag, "the face snapshot (%dx%d) cannot be made; masks paint unseen",
                static_cast<int>(bgSize.width), static_cast<int>(bgSize.height));
    }

    // The drops lie on the face above the snapshot, so the steamer has something to clear.
    waterDrops_ = addSprite(this, "Water_Drops.png", f.at(334, 560), 36);
    if (waterDrops_)
        waterDrops_->setScale(f.s);

    brush_ = addSprite(this, "DOT.png", {100, 100000}, -500);
    if (brush_)
        brush_->setScale(0.85f * f.s);
    // The finger's probe: an empty sprite of the game's own size, not an image's, so what a
    // stroke or a tool touches does not change with the art.
    probe_ = ve::Sprite::create();
    if (probe_) {
        probe_->setContentSize(kProbeSize);
        probe_->setPosition(parkingPoint());
        addChild(probe_);
        probe_->setGlobalZOrder(-300);
        probe_->setScale(0.8f * f.s);
    }
    fallingHair_ = addSprite(this, "right_hair_1.png", parkingPoint());
    if (fallingHair_) {
        fallingHair_->setGlobalZOrder(300);
        fallingHair_->setScale(0.8f * f.s);
    }
    for (int i = 0; i < kCheckpointCount; ++i) {
        checkpoints_[i] = addSprite(this, "use_tool_9.png", f.at(kCheckpoints[i]));
        if (!checkpoints_[i])
            continue;
        checkpoints_[i]->setGlobalZOrder(500);
        checkpoints_[i]->setScale(0.4f);
        checkpoints_[i]->setTag(kMarkUntouched);
        // Only their boxes count: they are never drawn.
        checkpoints_[i]->setVisible(false);
    }
}

void spa_View::buildEffects() {
    const DesignFactors f = designFactors();
    toolSparkle_ = addParticle(this, "sparkel1.plist", f.at(320, 568), 100, 500);
    pimpleBurst_ = addParticle(this, "pimple.plist", f.at(365, 555), 100, 100);
    showerSpray_ = addParticle(this, "shower.plist", parkingPoint(), 0, 49);
    steam_ = addParticle(this, "steamWave.plist", parkingPoint(), 0, 49);
    completeBurst_ = addParticle(this, "Complete_Particle.plist", f.at(320, 1200), 500, 1000);
    for (ve::ParticleSystem* p : {toolSparkle_, pimpleBurst_, completeBurst_}) {
        if (p) {
            p->setScale(f.s);
            p->stopSystem();
        }
    }
    // The spray and the steam flow only while their tool is held.
    for (ve::ParticleSystem* p : {showerSpray_, steam_})
        if (p)
            p->stopSystem();
}

void spa_View::buildPanel() {
    const DesignFactors f = designFactors();
    if (ve::Sprite* backdrop = addSprite(this, "Spa_Panel.png", f.at(320, 0))) {
        backdrop->setAnchorPoint({0.5f, 0});
        backdrop->setScale(f.sx, f.sy);
        backdrop->setGlobalZOrder(20);
    }
    container_ = ve::Node::create();
    if (!container_)
        return;
    addChild(container_);
    for (int k = 0; k < kPageCount; ++k) {
        ve::Node* page = ve::Layer::create();
        if (!page)
            continue;
        page->setPosition(kPageWidth * static_cast<float>(k), 1);
        page->setScale(f.sx, f.sy);
        page->setGlobalZOrder(30);
        container_->addChild(page);
        pages_[k] = page;
    }

    nextArrow_ = addSprite(this, "LevelDone_next.png", f.at(kNextArrowAt));
    previousArrow_ = addSprite(this, "LevelDone_next.png", f.at(kPreviousArrowAt));
    for (ve::Sprite* arrow : {nextArrow_, previousArrow_}) {
        if (arrow) {
            arrow->setGlobalZOrder(300);
            arrow->setScale(f.s);
        }
    }
    if (previousArrow_) {
        previousArrow_->setFlippedX(true);
        previousArrow_->setOpacity(kDimmed);
    }

    for (int t = 1; t <= 10; ++t) {
        ve::Node* page = pages_[kPages[t]];
        if (!page)
            continue;
        icons_[t] = addSprite(page, fmt("Spa_penal_tool_1_%d.png", t), kIcons[t]);
        if (icons_[t]) {
            icons_[t]->setScale(f.sx, f.sy);
            icons_[t]->setGlobalZOrder(kGzIcon);
            icons_[t]->setOpacity(t <= 2 ? kActive : kInactive);
        }
        const ve::Vec2 rest = t == 3 ? kBrushRest3 : t == 5 ? kBrushRest5 : parkingPoint();
        inHand_[t] = addSprite(page, fmt("use_tool_%d.png", t), rest);
        if (inHand_[t]) {
            inHand_[t]->setScale(f.sx, f.sy);
            inHand_[t]->setGlobalZOrder(kGzInHandRest);
        }
    }

    if (ve::Node* page4 = pages_[4]) {
        for (int i = 0; i < 2; ++i) {
            panelSlices_[i] = addSprite(page4, "Spa_cucumber_panel.png", kSlicePlaces[i]);
            if (panelSlices_[i]) {
                panelSlices_[i]->setScale(f.s);
                panelSlices_[i]->setGlobalZOrder(250);
            }
        }
        sliceImages_[0] = addSprite(page4, "use_tool_9_1.png", parkingPoint());
        if (sliceImages_[0]) {
            sliceImages_[0]->setScale(f.s);
            sliceImages_[0]->setGlobalZOrder(250);
            sliceImages_[0]->setOpacity(kInactive);
        }
        sliceImages_[1] = inHand_[9];
    }
    for (ve::Sprite* slice : sliceImages_)
        if (slice)
            slice->setTag(kMarkReset);
}

void spa_View::buildClock() {
    const DesignFactors f = designFactors();
    clockOverlay_ =
        ve::LayerColor::create(ve::Color4B(0, 0, 0, 150), screenSize.width, screenSize.height);
    if (!clockOverlay_)
        return;
    clockOverlay_->setIgnoreAnchorPointForPosition(false);
    clockOverlay_->setAnchorPoint(ve::Vec2::ANCHOR_MIDDLE);
    clockOverlay_->setPosition(10000, 10000);
    clockOverlay_->setScale(0, 0);
    clockOverlay_->setGlobalZOrder(500);
    addChild(clockOverlay_, 500);

    const ve::Size size = clockOverlay_->getContentSize();
    clockFace_ = addSprite(clockOverlay_, "Clock.png", {size.width / 2, size.height / 2}, 500);
    if (!clockFace_)
        return;
    clockFace_->setGlobalZOrder(500);
    clockFace_->setScale(f.sx, f.sy);
    smallHand_ = addSprite(clockFace_, "Clock_Small.png", {112, 117}, 500);
    bigHand_ = addSprite(clockFace_, "Clock_Big.png", {112, 117}, 500);
    secondHand_ = addSprite(clockFace_, "Clock_Second.png", {112, 117}, 500);
    ve::Sprite* cap = addSprite(clockFace_, "Clock_Round.png", {112, 117}, 500);
    for (ve::Sprite* hand : {smallHand_, bigHand_})
        if (hand)
            hand->setAnchorPoint({0.5f, 0});
    if (secondHand_)
        secondHand_->setAnchorPoint({0.5f, 0.3f});
    for (ve::Sprite* part : {smallHand_, bigHand_, secondHand_, cap})
        if (part)
            part->setGlobalZOrder(500);
}

// --- Leaving ---

void spa_View::stopShowerSound() {
    if (showerEffect_ != 0) {
        ve::AudioEngine::getInstance().stopEffect(showerEffect_);
        showerEffect_ = 0;
    }
}

void spa_View::onExitTransitionDidStart() {
    leaving_ = true;
    stopShowerSound();
    SceneFrame::onExitTransitionDidStart();
}

void spa_View::onExit() {
    leaving_ = true;
    stopShowerSound();
    // Nothing of this scene may run once it is gone: its jobs and the clock's actions end here.
    unschedule(kRubSoundJob);
    unschedule(kPluckJob);
    unschedule(kSetToucheJob);
    for (ve::Node* part :
         {static_cast<ve::Node*>(smallHand_), static_cast<ve::Node*>(bigHand_),
          static_cast<ve::Node*>(secondHand_), static_cast<ve::Node*>(clockOverlay_)})
        if (part)
            part->stopAllActions();
    SceneFrame::onExit();
}

// --- Pages ---

void spa_View::layer_opacity() {
    for (int t = 1; t <= 10; ++t)
        setOpacityIf(icons_[t], kInactive);
    for (ve::Sprite* c : checkpoints_) {
        if (c) {
            c->setTag(kMarkUntouched);
            c->setOpacity(255);
        }
    }
    for (ve::Sprite* slice : sliceImages_) {
        setOpacityIf(slice, kInactive);
        if (slice)
            slice->stopAllActions();
    }
    for (int t : {1, 3, 5})
        setOpacityIf(inHand_[t], kInactive);
    for (ve::Sprite* slice : panelSlices_)
        setVisibleIf(slice, false);
    setOpacityIf(mask_, 0);

    if (page_ <= 2) {
        const int first = 2 * page_ + 1;
        setOpacityIf(icons_[first], kActive);
        setOpacityIf(icons_[first + 1], kActive);
        setOpacityIf(inHand_[first], kActive);
        checkpointsTouched_ = 0;
        resetTexture();
        setOpacityIf(mask_, 255);
    } else if (page_ == 3) {
        setOpacityIf(icons_[7], kActive);
        setOpacityIf(icons_[8], kActive);
        if (snapshot_)
            snapshot_->clear(0, 0, 0, 0);
    } else {
        if (snapshot_)
            snapshot_->clear(0, 0, 0, 0);
        setOpacityIf(icons_[9], kActive);
        setOpacityIf(icons_[10], kActive);
        for (ve::Sprite* slice : panelSlices_)
            setVisibleIf(slice, true);
    }
}

void spa_View::resetView() {
    cucumbersPlaced_ = 0;
    eyeTargets_ = {kEyeA, kEyeB};
    for (ve::Sprite* slice : sliceImages_) {
        if (!slice)
            continue;
        park(slice);
        slice->setTag(kMarkReset);
        slice->setOpacity(255);
    }
    if (mask_) {
        mask_->setOpacity(255);
        mask_->setTag(kMarkReset);
    }
}

void spa_View::resetTexture() {
    // The snapshot is drawn at scene scale 1; the banner scale comes back whatever the drawing
    // does, so a failed snapshot never leaves the scene unsquashed.
    ve::Node* scene = getScene();
    if (!scene)
        scene = ve::Director::getInstance()->getRunningScene();
    if (scene)
        scene->setScale(1.0f);
    struct RestoreBanner {
        spa_View* view;
        ~RestoreBanner() { view->scale_Change(); }
    } restore{this};

    if (!snapshot_)
        return;
    snapshot_->clear(0, 0, 0, 0);
    snapshot_->begin();
    for (ve::Node* n : {static_cast<ve::Node*>(face_), static_cast<ve::Node*>(brows_[0]),
                        static_cast<ve::Node*>(brows_[1]), static_cast<ve::Node*>(dirt_[0]),
                        static_cast<ve::Node*>(dirt_[1])})
        if (n)
            n->visit();
    for (ve::Sprite* p : pimples_)
        if (p)
            p->visit();
    snapshot_->end();
}

void spa_View::scale_Change() {
    ve::Node* scene = getScene();
    if (!scene)
        scene = ve::Director::getInstance()->getRunningScene();
    CommanBridge::applyBannerScale(scene);
}

// --- Touch began ---

ve::Vec2 spa_View::lastTouchPoint(const std::vector<ve::Touch*>& touches) const {
    return convertTouchToNodeSpace(touches.back());
}

void spa_View::onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event*) {
    if (leaving_ || touches.empty())
        return;
    const ve::Vec2 p = lastTouchPoint(touches);
    if (tapArrow(p, true) || tapArrow(p, false) || tapPanelSlice(p, 0) || tapPanelSlice(p, 1) ||
        tapMaskBrush(p))
        return;
    tapIcon(p);
}

bool spa_View::tapArrow(const ve::Vec2& p, bool next) {
    ve::Sprite* arrow = next ? nextArrow_ : previousArrow_;
    ve::Sprite* other = next ? previousArrow_ : nextArrow_;
    if (!arrow || !container_ || !hits(arrow, p) || container_->getNumberOfRunningActions() > 0 ||
        arrow->getOpacity() != kActive)
        return false;
    page_ += next ? 1 : -1;
    helper_class::Tap_sound();
    resetView();
    setOpacityIf(other, kActive);
    const float s = designFactors().s;
    arrow->stopAllActions();
    arrow->runAction(
        ve::Sequence::create(ve::ScaleTo::create(0.2f, 0.9f * s), ve::ScaleTo::create(0.2f, s)));
    const float step = next ? -kPageWidth : kPageWidth;
    container_->runAction(ve::MoveTo::create(0.5f, {container_->getPositionX() + step, 0}));
    if (next && page_ == kPageCount - 1)
        arrow->setOpacity(kDimmed);
    if (!next && page_ == 0)
        arrow->setOpacity(kDimmed);
    layer_opacity();
    return true;
}

bool spa_View::tapPanelSlice(const ve::Vec2& p, int which) {
    ve::Sprite* slice = panelSlices_[which];
    if (!slice || !slice->isVisible() || slice->getOpacity() != kActive || !hits(slice, p))
        return false;
    helper_class::Tap_sound();
    tool_ = which == 0 ? kSliceLeft : kSliceRight;
    slice->setVisible(false);
    if (ve::Sprite* image = sliceImages_[which])
        image->setPosition(image->getParent()->convertToNodeSpace(convertToWorldSpace(p)));
    return true;
}

void spa_View::pickMask(int tool, const ve::Vec2& p) {
    if (mask_)
        mask_->setTexture(kMaskImages[maskIndexOf(tool)]);
    tool_ = tool;
    // The stroke starts under the finger, not where the last one ended.
    strokePrevious_ = p;
    strokeCurrent_ = p;
}

bool spa_View::tapMaskBrush(const ve::Vec2& p) {
    for (int t : {1, 3, 5}) {
        ve::Sprite* brush = inHand_[t];
        if (!brush || !container_ || !hits(brush, p) ||
            container_->getNumberOfRunningActions() > 0 || brush->getOpacity() != kActive)
            continue;
        helper_class::Tap_sound();
        pickMask(t, p);
        return true;
    }
    return false;
}

bool spa_View::tapIcon(const ve::Vec2& p) {
    for (int t = 1; t <= 10; ++t) {
        ve::Sprite* icon = icons_[t];
        if (!icon || !hits(icon, p) || icon->getNumberOfRunningActions() > 0 ||
            icon->getOpacity() != kActive)
            continue;
        tool_ = t;
        helper_class::Tap_sound();
        if (toolSparkle_ && mask_)
            toolSparkle_->setPosition(mask_->getPosition());
        if (isMaskTool(t)) {
            pickMask(t, p);
        } else if (isShowerTool(t)) {
            stopShowerSound();
            showerEffect_ =
                ve::AudioEngine::getInstance().playEffect(kShowerSound, true, 1.0f, 0.0f, 1.0f);
            if (showerSpray_)
                showerSpray_->resetSystem();
        } else if (t == 10) {
            resetCucumbers();
            if (steam_)
                steam_->resetSystem();
        }
        return true;
    }
    return false;
}

void spa_View::resetCucumbers() {
    for (ve::Sprite* slice : sliceImages_) {
        if (!slice)
            continue;
        slice->stopAllActions();
        park(slice);
        slice->setTag(kMarkReset);
        slice->setOpacity(255);
    }
    eyeTargets_ = {kEyeA, kEyeB};
    for (ve::Sprite* slice : panelSlices_)
        setVisibleIf(slice, true);
    cucumbersPlaced_ = 0;
}

// --- Touch moved ---

void spa_View::onTouchesMoved(const std::vector<ve::Touch*>& touches, ve::Event*) {
    if (leaving_ || touches.empty())
        return;
    const ve::Vec2 p = lastTouchPoint(touches);
    if (isMaskTool(tool_))
        moveMask(p);
    else if (isShowerTool(tool_))
        moveShower(p);
    else if (tool_ == 7)
        moveBrowTool(p);
    else if (tool_ == 8)
        movePimpleTool(p);
    else if (tool_ == 10)
        moveSteamer(p);
    else if (tool_ == kSliceLeft || tool_ == kSliceRight)
        moveSlice(p);
}

void spa_View::setProbe(float scale, const ve::Vec2& at) {
    if (!probe_)
        return;
    probe_->setScale(scale);
    probe_->setPosition(at);
}

bool spa_View::probeHits(const ve::Node* target) const {
    return probe_ && target && probe_->getBoundingBox().intersectsRect(target->getBoundingBox());
}

void spa_View::park(ve::Node* node) {
    if (node)
        node->setPosition(parkingPoint());
}

void spa_View::parkEmitter(ve::ParticleSystem* emitter) {
    if (!emitter)
        return;
    emitter->stopSystem();
    park(emitter);
}

void spa_View::moveMask(const ve::Vec2& p) {
    const float s = designFactors().s;
    setProbe(0.2f * s, p);
    if (ve::Sprite* hand = inHand_[tool_]) {
        hand->setPosition(p);
        hand->setGlobalZOrder(kGzHeld);
    }
    strokeCurrent_ = p;
    if (probeHits(mask_) && !rubSoundPlaying_) {
        rubSoundPlaying_ = true;
        GameAudio::playEffect(kRubSound);
        scheduleOnce([this](float dt) { rub_Sound(dt); }, 0.5f, kRubSoundJob);
    }
    paintStroke();
    strokePrevious_ = strokeCurrent_;
    markCheckpoints();
    if (checkpointsTouched_ > kCheckpointCount - 1)
        finishMask();
}

void spa_View::paintStroke() {
    const ve::Vec2 from = strokePrevious_;
    const ve::Vec2 delta = strokeCurrent_ - strokePrevious_;
    const float d = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    if (!(d > 2))
        return;
    const ve::Vec2 offset = strokeOffset(tool_);
    // One stamp sprite, moved and drawn per stamp: the quads batch into one draw.
    ve::Sprite* stamp = brush_ ? ve::Sprite::createWithTexture(brush_->getTexture()) : nullptr;
    if (stamp) {
        stamp->setColor(brush_->getColor());
        stamp->setScale(brush_->getScaleX(), brush_->getScaleY());
        stamp->setBlendFunc(ve::BlendFunc::ERASE);
    }
    if (snapshot_)
        snapshot_->begin();
    const int stamps = static_cast<int>(d);
    for (int i = 0; i < stamps; ++i) {
        const float t = static_cast<float>(i) / d;
        const ve::Vec2 at = from + delta * t + offset;
        if (stamp && snapshot_) {
            stamp->setPosition(at);
            stamp->visit();
        }
        if (probe_)
            probe_->setPosition(at);
        // Each stamp paints over the checkpoints under it.
        markCheckpoints();
    }
    if (snapshot_)
        snapshot_->end();
}

void spa_View::markCheckpoints() {
    if (!probe_)
        return;
    const ve::Rect probe = probe_->getBoundingBox();
    for (ve::Sprite* c : checkpoints_) {
        if (!c || c->getTag() == kMarkDone || !probe.intersectsRect(c->getBoundingBox()))
            continue;
        ++checkpointsTouched_;
        c->setOpacity(0);
        c->setTag(kMarkDone);
    }
}

void spa_View::finishMask() {
    const int tool = tool_;
    checkpointsTouched_ = 0;
    if (snapshot_)
        snapshot_->clear(0, 0, 0, 0);
    if (mask_) {
        mask_->setOpacity(255);
        mask_->setTag(kMarkDone);
    }
    setDone(tool);
    chack_View();
    showToolParticle();
    strokePrevious_ = strokeCurrent_ = ve::Vec2();
    if (ve::Sprite* hand = inHand_[tool]) {
        hand->setGlobalZOrder(kGzInHandRest);
        if (tool == 1)
            park(hand);
        else
            hand->setPosition(tool == 3 ? kBrushRest3 : kBrushRest5);
    }
    tool_ = 0;
}

void spa_View::moveShower(const ve::Vec2& p) {
    const DesignFactors f = designFactors();
    ve::Sprite* hand = inHand_[tool_];
    if (hand) {
        hand->setPosition(p + ve::Vec2(-40 * f.sx, 50 * f.sy));
        hand->setGlobalZOrder(kGzHeld);
    }
    if (showerSpray_)
        showerSpray_->setPosition(p + ve::Vec2(-30 * f.sx, 165 * f.sy));
    setVisibleIf(icons_[tool_], false);
    setProbe(0.5f * f.s, p + ve::Vec2(-125 * f.sx, 50 * f.sy));

    if (!mask_ || !probeHits(mask_) || mask_->getTag() != kMarkDone)
        return;
    if (mask_->getOpacity() > kRinsedFloor) {
        mask_->setOpacity(mask_->getOpacity() - 1);
        ve::Sprite* dirt = tool_ == 2 ? dirt_[0] : tool_ == 4 ? dirt_[1] : nullptr;
        if (dirt && dirt->getOpacity() > 0)
            dirt->setOpacity(dirt->getOpacity() - 1);
        return;
    }
    const int tool = tool_;
    mask_->setOpacity(0);
    mask_->setTag(kMarkReset);
    if (hand) {
        hand->setGlobalZOrder(kGzInHandRest);
        park(hand);
    }
    parkEmitter(showerSpray_);
    setVisibleIf(icons_[tool], true);
    setDone(tool);
    chack_View();
    showToolParticle();
    showerEffect_ = 0;  // stopped with every effect by the sparkle
    tool_ = 0;
}

void spa_View::moveBrowTool(const ve::Vec2& p) {
    const DesignFactors f = designFactors();
    if (ve::Sprite* hand = inHand_[7]) {
        hand->setPosition(p + ve::Vec2(-40 * f.sx, 1 * f.sy));
        hand->setGlobalZOrder(kGzHeldLow);
    }
    setVisibleIf(icons_[7], false);
    setProbe(0.1f * f.s, p + ve::Vec2(-100 * f.sx, 55 * f.sy));
    for (ve::Sprite* brow : brows_)
        if (brow && probeHits(brow) && brow->getTag() != kMarkDone && !pluckCooling_)
            pluck(brow);
    if (browProgress_ == 10) {
        setDone(7);
        chack_View();
        browProgress_ = 11;
        if (ve::Sprite* hand = inHand_[7]) {
            hand->setGlobalZOrder(kGzInHandRest);
            park(hand);
        }
        setVisibleIf(icons_[7], true);
        tool_ = 0;
    }
}

void spa_View::pluck(ve::Sprite* brow) {
    const DesignFactors f = designFactors();
    if (fallingHair_ && probe_) {
        const ve::Vec2 from = probe_->getPosition();
        fallingHair_->stopAllActions();
        fallingHair_->setPosition(from);
        fallingHair_->runAction(ve::Sequence::create(
            ve::Show::create(), ve::MoveTo::create(0.5f, from - ve::Vec2(0, 100 * f.sy)),
            ve::Hide::create()));
    }
    if (brow->getOpacity() < 6) {
        brow->setTag(kMarkDone);
        if (toolSparkle_)
            toolSparkle_->setPosition(brow->getPosition());
        browProgress_ += 5;
        showToolParticle();
    } else {
        brow->setOpacity(brow->getOpacity() - 10);
    }
    ve::Sprite* hand = inHand_[7];
    if (hand) {
        hand->setTexture("use_tool_7_1.png");
        // The closed tool shows for 0.2 s, then the open one again.
        hand->stopAllActions();
        ve::Animation* open = ve::Animation::create();
        if (open) {
            open->addSpriteFrameWithFile("use_tool_7.png");
            open->setDelayPerUnit(0.1f);
            hand->runAction(
                ve::Sequence::create(ve::DelayTime::create(0.2f), ve::Animate::create(open)));
        }
    }
    pluckCooling_ = true;
    scheduleOnce([this](float dt) { textur_chnge(dt); }, 0.4f, kPluckJob);
}

void spa_View::movePimpleTool(const ve::Vec2& p) {
    const DesignFactors f = designFactors();
    if (ve::Sprite* hand = inHand_[8]) {
        hand->setPosition(p + ve::Vec2(0, 40));
        hand->setGlobalZOrder(kGzHeld);
    }
    setVisibleIf(icons_[8], false);
    setProbe(0.1f * f.s, p + ve::Vec2(-25 * f.sx, 125 * f.sy));
    const ve::Vec2 at = probe_ ? probe_->getPosition() : p;
    for (ve::Sprite* pimple : pimples_) {
        if (!pimple || pimple->getTag() == kMarkDone)
            continue;
        const ve::Vec2 q = pimple->getPosition();
        if (std::fabs(q.x - at.x) > 12 || std::fabs(q.y - at.y) > 12)
            continue;
        pimple->setTag(kMarkDone);
        pimple->setOpacity(0);
        if (pimpleBurst_)
            pimpleBurst_->setPosition(q);
        pimple_partical();
        ++pimplesRemoved_;
    }
    if (pimplesRemoved_ == kPimpleCount) {
        setDone(8);
        chack_View();
        pimplesRemoved_ = 8;
        tool_ = 0;
        if (ve::Sprite* hand = inHand_[8]) {
            hand->setGlobalZOrder(kGzInHandRest);
            park(hand);
        }
        setVisibleIf(icons_[8], true);
        showToolParticle();
    }
}

void spa_View::moveSteamer(const ve::Vec2& p) {
    const DesignFactors f = designFactors();
    setProbe(0.2f * f.s, p + ve::Vec2(-1 * f.sx, 150 * f.sy));
    if (ve::Sprite* hand = inHand_[10]) {
        hand->setPosition(p);
        hand->setGlobalZOrder(kGzHeldLow);
    }
    setVisibleIf(icons_[10], false);
    if (steam_)
        steam_->setPosition(p + ve::Vec2(-20 * f.sx, 100 * f.sy));
    if (!waterDrops_ || !probeHits(waterDrops_) || waterDrops_->getTag() == kMarkDone)
        return;
    if (waterDrops_->getOpacity() > kRinsedFloor) {
        waterDrops_->setOpacity(waterDrops_->getOpacity() - 1);
        return;
    }
    waterDrops_->setOpacity(0);
    waterDrops_->setTag(kMarkDone);
    setDone(10);
    chack_View();
    tool_ = 0;
    setVisibleIf(icons_[10], true);
    parkEmitter(steam_);
    if (ve::Sprite* hand = inHand_[10]) {
        hand->setGlobalZOrder(kGzInHandRest);
        park(hand);
    }
    showToolParticle();
}

void spa_View::moveSlice(const ve::Vec2& p) {
    ve::Sprite* slice = sliceImages_[tool_ == kSliceLeft ? 0 : 1];
    if (!slice)
        return;
    slice->setPosition(slice->getParent()->convertToNodeSpace(convertToWorldSpace(p)));
    slice->setGlobalZOrder(kGzHeldLow);
    setProbe(0.5f * designFactors().s, p);
    if (!landSlice(slice, 0))
        landSlice(slice, 1);
    if (cucumbersPlaced_ == 2) {
        setDone(9);
        visibleClock(true);
        cucumbersPlaced_ = 0;
    }
}

bool spa_View::landSlice(ve::Sprite* slice, int eye) {
    const DesignFactors f = designFactors();
    const ve::Rect target(eyeTargets_[eye].x, eyeTargets_[eye].y, 10 * f.sx, 10 * f.sy);
    if (!probe_ || !probe_->getBoundingBox().intersectsRect(target) || slice->getTag() == kMarkDone)
        return false;
    tool_ = 0;
    slice->setPosition(
        slice->getParent()->convertToNodeSpace(convertToWorldSpace(eyeTargets_[eye])));
    slice->setTag(kMarkDone);
    slice->setOpacity(255);
    if (toolSparkle_)
        toolSparkle_->setPosition(eyeTargets_[eye]);
    showToolParticle();
    ++cucumbersPlaced_;
    eyeTargets_[eye] = parkingPoint();
    slice->setGlobalZOrder(kGzSliceOnEye);
    return true;
}

// --- Touch ended ---

void spa_View::onTouchesEnded(const std::vector<ve::Touch*>&, ve::Event*) {
    if (leaving_)
        return;
    const int tool = tool_;
    ve::Sprite* hand = tool >= 1 && tool <= 10 ? inHand_[tool] : nullptr;
    if (hand && tool != 9)
        hand->setGlobalZOrder(kGzInHandRest);
    switch (tool) {
        case 1:
            park(hand);
            ve::AudioEngine::getInstance().stopAllEffects();
            break;
        case 3:
        case 5:
            if (hand)
                hand->setPosition(tool == 3 ? kBrushRest3 : kBrushRest5);
            ve::AudioEngine::getInstance().stopAllEffects();
            break;
        case 2:
        case 4:
        case 6:
            park(hand);
            setVisibleIf(icons_[tool], true);
            parkEmitter(showerSpray_);
            ve::AudioEngine::getInstance().stopAllEffects();
            showerEffect_ = 0;
            break;
        case 7:
        case 8:
            park(hand);
            setVisibleIf(icons_[tool], true);
            ve::AudioEngine::getInstance().stopAllEffects();
            break;
        case 10:
            park(hand);
            parkEmitter(steam_);
            setVisibleIf(icons_[10], true);
            break;
        case kSliceLeft:
        case kSliceRight:
            releaseSlice();
            break;
        default:
            return;  // 9 or none: nothing
    }
    tool_ = 0;
}

void spa_View::releaseSlice() {
    const int which = tool_ == kSliceLeft ? 0 : 1;
    ve::Sprite* slice = sliceImages_[which];
    ve::Sprite* panelSlice = panelSlices_[which];
    if (slice) {
        slice->stopAllActions();
        slice->setTag(kMarkReset);
        slice->runAction(
            ve::Sequence::create(ve::MoveTo::create(0.5f, kSlicePlaces[which]),
                                 ve::CallFunc::create([this, slice] { park(slice); })));
    }
    if (panelSlice)
        panelSlice->runAction(
            ve::Sequence::create(ve::DelayTime::create(0.5f), ve::Show::create()));
    setToucheOff(0.5f);
}

// --- Clock ---

void spa_View::visibleClock(bool show) {
    if (!clockOverlay_)
        return;
    const DesignFactors f = designFactors();
    if (show) {
        clockRunning_ = true;
        unschedule(kSetToucheJob);
        setTouche(0);
        clockOverlay_->stopAllActions();
        clockOverlay_->setPosition(screenSize.width / 2, screenSize.height / 2);
        clockOverlay_->runAction(ve::ScaleTo::create(0.2f, f.sx, f.sy));
        if (smallHand_)
            smallHand_->runAction(
                ve::Sequence::create(ve::DelayTime::create(0.5f), ve::RotateBy::create(4.0f, 30),
                                     ve::DelayTime::create(2.0f), ve::CallFunc::create([this] {
                                         if (!leaving_)
                                             visibleClock(false);
                                     })));
        if (bigHand_)
            bigHand_->runAction(ve::Sequence::create(
                ve::DelayTime::create(0.5f),
                ve::Repeat::create(ve::Sequence::create(ve::RotateTo::create(1.0f, 180),
                                                        ve::RotateTo::create(1.0f, 360)),
                                   2)));
        if (secondHand_)
            secondHand_->runAction(ve::Sequence::create(
                ve::DelayTime::create(0.5f),
                ve::Repeat::create(ve::Sequence::create(ve::RotateTo::create(0.1f, 180),
                                                        ve::RotateTo::create(0.1f, 360)),
                                   20)));
        return;
    }

    clockRunning_ = false;
    setTouche(1);
    clockOverlay_->stopAllActions();
    clockOverlay_->setScale(0, 0);
    clockOverlay_->setPosition(10000, 10000);
    eyeTargets_ = {kEyeA, kEyeB};
    for (int which = 1; which >= 0; --which) {
        ve::Sprite* slice = sliceImages_[which];
        if (!slice)
            continue;
        slice->setGlobalZOrder(kGzSliceRest);
        ve::Sprite* panelSlice = panelSlices_[which];
        slice->stopAllActions();
        slice->runAction(ve::Sequence::create(
            ve::MoveTo::create(0.5f, kSlicePlaces[which]), ve::CallFunc::create([this, panelSlice] {
                if (panelSlice) {
                    panelSlice->setPosition(kSlicePlaces[panelSlice == panelSlices_[0] ? 0 : 1]);
                    panelSlice->setVisible(true);
                }
            }),
            ve::CallFunc::create([this, slice] { park(slice); })));
        slice->setTag(kMarkReset);
    }
    setDone(9);
    chack_View();
    showToolParticle();
}

// --- Completion ---

void spa_View::chack_View() {
    for (unsigned char flag : done_)
        if (!flag)
            return;
    if (background_ && background_->getOpacity() == 255) {
        if (completeBurst_)
            completeBurst_->resetSystem();
        background_->setOpacity(254);
    }
    saved_keys::saveInt(saved_keys::phaseDone(2), 1);
    if (settingPanel_)
        settingPanel_->penal_open();
}

void spa_View::showToolParticle() {
    ve::AudioEngine::getInstance().stopAllEffects();
    showerEffect_ = 0;
    GameAudio::playEffect(kSparkleSound);
    if (toolSparkle_)
        toolSparkle_->resetSystem();
    const uint32_t praise = ve::Random::next() & 7u;
    if (praise < 7)
        GameAudio::playEffect(fmt("appritation_%d.mp3", static_cast<int>(praise) + 1));
}

void spa_View::pimple_partical() {
    GameAudio::playEffect(kSparkleSound);
    if (pimpleBurst_)
        pimpleBurst_->resetSystem();
}

void spa_View::rub_Sound(float) {
    rubSoundPlaying_ = false;
}

void spa_View::textur_chnge(float) {
    pluckCooling_ = false;
}
