// The spa scene: building the face, the effects, the paged tool panel and the clock; the page
// activation with the face snapshot; the touch cases, handed to the tool in hand; the clock, the
// sparkle with its praise, and the completion check.
#include "game/phases/spa_makeup/spa_View.h"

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
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/app/GameGlobals.h"
#include "game/app/Phases.h"
#include "game/app/SavedKeys.h"
#include "game/services/CommanBridge.h"
#include "game/services/GameAudio.h"
#include "game/services/NodeHelpers.h"
#include "game/services/SettingPanel.h"
#include "game/services/helper_class.h"

namespace {

constexpr const char* kTag = "spa";
constexpr const char* kRubSoundJob = "rub_Sound";
// The job names are the link between scheduling and cancelling: endRubSoundSoon() and
// endPluckCooldownSoon() start their jobs under these strings and onExit() cancels by the same
// ones.
constexpr const char* kPluckJob = "resetsoundTag";
constexpr const char* kSetToucheJob = "setTouche";  // SceneFrame's re-enable job

// Design points, turned into screen points with DesignFactors::at() when the sprites are made. The
// array length is fixed by kCheckpointCount, so raising the count without adding points still
// compiles and leaves default points at the end.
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
constexpr const char* kShowerSound = "Shower.mp3";
// The finger's probe's size before its 0.8 scale (that of the "Done_Btn.png" it was once).
constexpr ve::Size kProbeSize{140, 70};

using namespace spa;

using nodes::addParticle;
using nodes::addSprite;
using nodes::numbered;

}  // namespace

// --- Layout ---

ve::Vec2 spa_View::checkpointAt(int i) {
    return i >= 0 && i < kCheckpointCount ? kCheckpoints[i] : ve::Vec2();
}
ve::Vec2 spa_View::pimpleAt(int i) {
    return i >= 0 && i < kPimpleCount ? kPimples[i] : ve::Vec2();
}
ve::Vec2 spa_View::browAt(int girl, int side) {
    // An unknown girl number falls back to girl 1, and any side other than 0 means the right brow.
    // For example browAt(9, 1) gives g = 1 and reads kBrows[0][1], which is (421, 728).
    const int g = girl >= 1 && girl <= 5 ? girl : 1;
    return kBrows[g - 1][side == 0 ? 0 : 1];
}
ve::Vec2 spa_View::iconAt(int tool) {
    const ToolRow* row = rowOf(tool);
    return row ? row->icon : ve::Vec2();
}
int spa_View::pageOf(int tool) {
    const ToolRow* row = rowOf(tool);
    // -1 marks an id without a table row, so a caller must test for it before using the result as
    // a page index.
    return row ? row->page : -1;
}

// --- Creation ---

ve::Scene* spa_View::createScene() {
    return createSceneWith<spa_View>();
}

spa_View::~spa_View() {
    // help_spa is shared beyond this object, so it is cleared only while it still points at this
    // scene's helper. If another scene has already set it to its own helper, that pointer must
    // survive this destructor.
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

    // The order of tools_ is relied on: layer_opacity() finds a table tool at tools_[id - 1], so
    // the table's ids must run upwards from 1 without gaps, and the two slices must come after
    // them. The tools are handed parts_ here while it is still empty; the build steps below fill
    // it.
    for (const ToolRow& row : kTools)
        tools_.push_back(makeTool(row.id, parts_, *this));
    for (ToolId slice : {kSliceLeft, kSliceRight})
        tools_.push_back(makeTool(slice, parts_, *this));

    // The build order matters. buildFaceTools() sizes the snapshot from the background made by
    // buildFace(), buildPanelTools() puts its sprites on the pages made by buildPanel(), and
    // buildPanelSlices() borrows the cucumber image made by buildPanelTools().
    buildFace();
    buildFaceTools();
    buildEffects();
    buildPanel();
    buildPanelTools();
    buildPanelSlices();
    buildClock();
    parts_.eyeTargets = {kEyeA, kEyeB};
    // Comes last because it dims or wakes sprites the build steps have made and calls pageShown()
    // on the tools. With page_ still 0 it activates the first page.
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
    face_ = addSprite(this, numbered("Spa_Char_%d.png", girl), centre);
    if (face_)
        face_->setScale(f.sx, f.sy);
    for (int side = 0; side < 2; ++side) {
        const char* pattern = side == 0 ? "brow_left_%d.png" : "brow_right_%d.png";
        // browAt() gets the raw girl number, but it applies the same fallback to girl 1 as the
        // image choice above, so picture and place agree. Local z 200 lifts the brows over the
        // mask (30), the snapshot (35), the drops (36) and the hair (40).
        parts_.brows[side] =
            addSprite(this, numbered(pattern, girl), f.at(browAt(Which_char_Girl, side)), 200);
        if (parts_.brows[side])
            parts_.brows[side]->setScale(f.sx, f.sy);
    }
    addSprite(this, "spa_hair_1.png", centre, 40);
    for (int i = 0; i < kPimpleCount; ++i) {
        parts_.pimples[i] = addSprite(this, "spa_pimple.png", f.at(kPimples[i]));
        if (parts_.pimples[i])
            parts_.pimples[i]->setScale(f.sx, f.sy);
    }
    for (int i = 0; i < 2; ++i) {
        parts_.dirt[i] = addSprite(this, numbered("Dirt_%d.png", i + 1), centre);
        if (parts_.dirt[i])
            parts_.dirt[i]->setScale(f.sx, f.sy);
    }
    // The mask sits at local z 30, under the snapshot at 35, and starts with the first mask image
    // and the reset mark. layer_opacity() makes it fully transparent at the end of init().
    parts_.mask = addSprite(this, kMaskImages[0], centre, 30);
    if (parts_.mask) {
        parts_.mask->setScale(f.s);
        parts_.mask->setTag(kMarkReset);
    }
}

// The snapshot over the mask, the drops, and the tools' unseen helpers: the stamp, the probe,
// the falling hair and the coverage checkpoints.
void spa_View::buildFaceTools() {
    const DesignFactors f = designFactors();
    const ve::Vec2 centre = f.at(320, 568);
    // The snapshot covers the mask; it is the size of the background image.
    const ve::Size bgSize = background_ ? background_->getContentSize() : ve::Size(640, 1136);
    parts_.snapshot =
        ve::RenderTexture::create(static_cast<int>(bgSize.width), static_cast<int>(bgSize.height));
    if (parts_.snapshot) {
        parts_.snapshot->setPosition(centre);
        addChild(parts_.snapshot, 35);
    } else {
        VE_LOGE(kTag, "the face snapshot (%dx%d) cannot be made; masks paint unseen",
                static_cast<int>(bgSize.width), static_cast<int>(bgSize.height));
    }

    // The drops lie on the face above the snapshot, so the steamer has something to clear.
    parts_.waterDrops = addSprite(this, "Water_Drops.png", f.at(334, 560), 36);
    if (parts_.waterDrops)
        parts_.waterDrops->setScale(f.s);

    // The stamp waits at y = 100000, far outside the view, since it is a drawing tool and not part
    // of the visible scene.
    parts_.brush = addSprite(this, "DOT.png", {100, 100000}, -500);
    if (parts_.brush)
        parts_.brush->setScale(0.85f * f.s);
    // The finger's probe: an empty sprite of the game's own size, not an image's, so what a
    // stroke or a tool touches does not change with the art.
    parts_.probe = ve::Sprite::create();
    if (parts_.probe) {
        // The touch area is this size times the scale set below: with f.s = 1 it is 140 x 0.8 by
        // 70 x 0.8, or 112 x 56 points. Changing either number changes how much a stroke reaches.
        parts_.probe->setContentSize(kProbeSize);
        parts_.probe->setPosition(parkingPoint());
        addChild(parts_.probe);
        parts_.probe->setGlobalZOrder(-300);
        parts_.probe->setScale(0.8f * f.s);
    }
    parts_.fallingHair = addSprite(this, "right_hair_1.png", parkingPoint());
    if (parts_.fallingHair) {
        parts_.fallingHair->setGlobalZOrder(300);
        parts_.fallingHair->setScale(0.8f * f.s);
    }
    for (int i = 0; i < kCheckpointCount; ++i) {
        parts_.checkpoints[i] = addSprite(this, "use_tool_9.png", f.at(kCheckpoints[i]));
        if (!parts_.checkpoints[i])
            continue;
        parts_.checkpoints[i]->setGlobalZOrder(500);
        parts_.checkpoints[i]->setScale(0.4f);
        // The tag carries the coverage state of a checkpoint. layer_opacity() sets it back to
        // untouched on each page activation, so coverage starts again there.
        parts_.checkpoints[i]->setTag(kMarkUntouched);
        // Only their boxes count: they are never drawn.
        parts_.checkpoints[i]->setVisible(false);
    }
}

void spa_View::buildEffects() {
    const DesignFactors f = designFactors();
    parts_.toolSparkle = addParticle(this, "sparkel1.plist", f.at(320, 568), 100, 500);
    parts_.pimpleBurst = addParticle(this, "pimple.plist", f.at(365, 555), 100, 100);
    parts_.showerSpray = addParticle(this, "shower.plist", parkingPoint(), 0, 49);
    parts_.steam = addParticle(this, "steamWave.plist", parkingPoint(), 0, 49);
    completeBurst_ = addParticle(this, "Complete_Particle.plist", f.at(320, 1200), 500, 1000);
    // A particle system emits from the moment it is created, so these are stopped at once and wait
    // for a resetSystem() call, which replays them from the start. The nodes are reused for each
    // burst instead of being made anew.
    for (ve::ParticleSystem* p : {parts_.toolSparkle, parts_.pimpleBurst, completeBurst_}) {
        if (p) {
            p->setScale(f.s);
            p->stopSystem();
        }
    }
    // The spray and the steam flow only while their tool is held.
    for (ve::ParticleSystem* p : {parts_.showerSpray, parts_.steam})
        if (p)
            p->stopSystem();
}

void spa_View::buildPanel() {
    const DesignFactors f = designFactors();
    if (ve::Sprite* backdrop = addSprite(this, "Spa_Panel.png", f.at(320, 0))) {
        // With the anchor at the bottom middle and y = 0, the panel stands on the lower screen
        // edge and scaling makes it grow upwards from there.
        backdrop->setAnchorPoint({0.5f, 0});
        backdrop->setScale(f.sx, f.sy);
        backdrop->setGlobalZOrder(20);
    }
    // The pages hang on this one node, so turning a page means moving the container. If it cannot
    // be made, pages_ stays null and the later panel steps skip their work.
    container_ = ve::Node::create();
    if (!container_)
        return;
    addChild(container_);
    for (int k = 0; k < kPageCount; ++k) {
        ve::Node* page = ve::Layer::create();
        if (!page)
            continue;
        // Pages lie side by side, one kPageWidth apart: page 2 sits at x = 1536 and comes into
        // view when the container has moved to x = -1536. tapArrow() must step by the same width.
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
        // The dimmed opacity is also the lock: tapArrow() accepts an arrow only at kActive, so
        // there is no way back from the first page.
        previousArrow_->setOpacity(kDimmed);
    }
}

// Each tool's icon and in-hand image on its page, in the table's order.
void spa_View::buildPanelTools() {
    const DesignFactors f = designFactors();
    for (const ToolRow& row : kTools) {
        ve::Node* page = pages_[row.page];
        if (!page)
            continue;
        const int t = row.id;
        // The icon and rest places are passed on as plain design points, without f.at(), because
        // the page node they belong to already carries the screen scale.
        ve::Sprite* icon = addSprite(page, numbered("Spa_penal_tool_1_%d.png", t), row.icon);
        if (icon) {
            icon->setScale(f.sx, f.sy);
            icon->setGlobalZOrder(kGzIcon);
            icon->setOpacity(row.page == 0 ? kActive : kInactive);
        }
        parts_.icons[t] = icon;
        // A tool that does not rest on the panel waits at the parking point until it is picked.
        const ve::Vec2 rest = row.restsOnPanel ? row.rest : parkingPoint();
        ve::Sprite* hand = addSprite(page, numbered("use_tool_%d.png", t), rest);
        if (hand) {
            hand->setScale(f.sx, f.sy);
            hand->setGlobalZOrder(kGzInHandRest);
        }
        parts_.hands[t] = hand;
    }
}

// The two slices on the cucumber's page; the right one's image is the cucumber tool's own.
void spa_View::buildPanelSlices() {
    const DesignFactors f = designFactors();
    if (ve::Node* page = pages_[rowOf(kCucumbers)->page]) {
        for (int i = 0; i < 2; ++i) {
            parts_.panelSlices[i] = addSprite(page, "Spa_cucumber_panel.png", kSlicePlaces[i]);
            if (parts_.panelSlices[i]) {
                parts_.panelSlices[i]->setScale(f.s);
                parts_.panelSlices[i]->setGlobalZOrder(250);
            }
        }
        parts_.sliceImages[0] = addSprite(page, "use_tool_9_1.png", parkingPoint());
        if (parts_.sliceImages[0]) {
            parts_.sliceImages[0]->setScale(f.s);
            parts_.sliceImages[0]->setGlobalZOrder(250);
            parts_.sliceImages[0]->setOpacity(kInactive);
        }
        // This is the same sprite as the cucumber tool's in-hand image, not a copy. Moving,
        // dimming or tagging it through sliceImages[1] also changes hands[kCucumbers], and the
        // other way round.
        parts_.sliceImages[1] = parts_.hands[kCucumbers];
    }
    for (ve::Sprite* slice : parts_.sliceImages)
        if (slice)
            slice->setTag(kMarkReset);
}

void spa_View::buildClock() {
    const DesignFactors f = designFactors();
    clockOverlay_ =
        ve::LayerColor::create(ve::Color4B(0, 0, 0, 150), screenSize.width, screenSize.height);
    if (!clockOverlay_)
        return;
    // A layer ignores its anchor point by default. Turning that off and anchoring in the middle
    // lets visibleClock() place the overlay by its centre and have it open outwards from there.
    clockOverlay_->setIgnoreAnchorPointForPosition(false);
    clockOverlay_->setAnchorPoint(ve::Vec2::ANCHOR_MIDDLE);
    // Hidden twice over, by a far position and by zero scale; visibleClock(false) puts it back
    // into this same state.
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
    // The hands and the cap share one pivot in the clock face's own coordinates. The anchors set
    // below decide which point of each image lies on it: the lower end for the small and big
    // hands, and a point 30 % up for the second hand.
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
    // The zero check and reset make repeated calls harmless, which matters because leaving the
    // scene can call this from both onExitTransitionDidStart() and onExit().
    if (showerEffect_ != 0) {
        ve::AudioEngine::getInstance().stopEffect(showerEffect_);
        showerEffect_ = 0;
    }
}

void spa_View::onExitTransitionDidStart() {
    // Set as soon as the transition starts, so touches are ignored and a clock running out during
    // the transition does not finish the cucumber step.
    leaving_ = true;
    stopShowerSound();
    SceneFrame::onExitTransitionDidStart();
}

void spa_View::onExit() {
    // Set again for an exit that comes without a transition, where onExitTransitionDidStart() has
    // not run.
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
    // First the icons of every page are put to sleep, then the loop further down wakes those of
    // page_. The in-hand images of the mask tools are dimmed too, because tapMaskBrush() takes
    // opacity kActive as leave to pick one up.
    for (const ToolRow& row : kTools) {
        setOpacityIf(parts_.icons[row.id], kInactive);
        if (row.kind == ToolKind::Mask)
            setOpacityIf(parts_.hands[row.id], kInactive);
    }
    for (ve::Sprite* c : parts_.checkpoints) {
        if (c) {
            c->setTag(kMarkUntouched);
            c->setOpacity(255);
        }
    }
    for (ve::Sprite* slice : parts_.sliceImages) {
        setOpacityIf(slice, kInactive);
        if (slice)
            slice->stopAllActions();
    }
    for (ve::Sprite* slice : parts_.panelSlices)
        setVisibleIf(slice, false);
    setOpacityIf(parts_.mask, 0);

    // The page's tools wake; a mask page retakes the snapshot over its mask, any other clears it.
    bool maskPage = false;
    for (const ToolRow& row : kTools) {
        if (row.page != page_)
            continue;
        setOpacityIf(parts_.icons[row.id], kActive);
        // Called after the general reset above, so whatever a tool sets up for its page is not
        // wiped again. The index turns id 1 into slot 0.
        tools_[row.id - 1]->pageShown();
        maskPage = maskPage || row.kind == ToolKind::Mask;
    }
    // Clears to full transparency; otherwise the face picture taken for an earlier mask page would
    // stay on top of the live face.
    if (!maskPage && parts_.snapshot)
        parts_.snapshot->clear(0, 0, 0, 0);
}

void spa_View::resetView() {
    // Placed slices do not survive a page change: the count returns to zero, both eyes become
    // targets again and the slice images go back to the parking point.
    parts_.cucumbersPlaced = 0;
    parts_.eyeTargets = {kEyeA, kEyeB};
    for (ve::Sprite* slice : parts_.sliceImages) {
        if (!slice)
            continue;
        park(slice);
        slice->setTag(kMarkReset);
        slice->setOpacity(255);
    }
    if (parts_.mask) {
        parts_.mask->setOpacity(255);
        parts_.mask->setTag(kMarkReset);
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
    // The destructor does the restoring, so it also runs on the early return below when there is
    // no snapshot.
    struct RestoreBanner {
        spa_View* view;
        ~RestoreBanner() { view->scale_Change(); }
    } restore{this};

    if (!parts_.snapshot)
        return;
    parts_.snapshot->clear(0, 0, 0, 0);
    parts_.snapshot->begin();
    // The visit order is the painting order: the face first, then brows, dirt and pimples over it.
    // The mask, the hair and the drops are left out, so the picture shows the face as it looks
    // without a mask.
    for (ve::Node* n :
         {static_cast<ve::Node*>(face_), static_cast<ve::Node*>(parts_.brows[0]),
          static_cast<ve::Node*>(parts_.brows[1]), static_cast<ve::Node*>(parts_.dirt[0]),
          static_cast<ve::Node*>(parts_.dirt[1])})
        if (n)
            n->visit();
    for (ve::Sprite* p : parts_.pimples)
        if (p)
            p->visit();
    parts_.snapshot->end();
}

void spa_View::scale_Change() {
    // getScene() gives null while this layer is not attached to a scene, in which case the running
    // scene is scaled instead. resetTexture() makes the same choice, and the two must agree so
    // that the scale it changes is the one put back.
    ve::Node* scene = getScene();
    if (!scene)
        scene = ve::Director::getInstance()->getRunningScene();
    CommanBridge::applyBannerScale(scene);
}

// --- Touch began ---

ve::Vec2 spa_View::lastTouchPoint(const std::vector<ve::Touch*>& touches) const {
    // Needs a non-empty list, since back() on an empty one is undefined; the touch handlers check
    // that first.
    return convertTouchToNodeSpace(touches.back());
}

void spa_View::onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event*) {
    if (leaving_ || touches.empty())
        return;
    const ve::Vec2 p = lastTouchPoint(touches);
    // The cases are tried in this order and the first that accepts the touch ends the search, so
    // an arrow wins over a slice, a slice over a mask brush and a brush over an icon where they
    // overlap.
    if (tapArrow(p, true) || tapArrow(p, false) || tapPanelSlice(p, 0) || tapPanelSlice(p, 1) ||
        tapMaskBrush(p))
        return;
    tapIcon(p);
}

bool spa_View::tapArrow(const ve::Vec2& p, bool next) {
    ve::Sprite* arrow = next ? nextArrow_ : previousArrow_;
    ve::Sprite* other = next ? previousArrow_ : nextArrow_;
    // A tap is refused while the container still slides. The next target is computed from its
    // current x, so a tap in mid-slide would leave the pages off their places.
    if (!arrow || !container_ || !hits(arrow, p) || container_->getNumberOfRunningActions() > 0 ||
        arrow->getOpacity() != kActive)
        return false;
    // There is no range check here; the opacity test above does that job, since the arrow leading
    // past the first or last page has been dimmed.
    page_ += next ? 1 : -1;
    helper_class::Tap_sound();
    resetView();
    setOpacityIf(other, kActive);
    const float s = designFactors().s;
    arrow->stopAllActions();
    arrow->runAction(
        ve::Sequence::create(ve::ScaleTo::create(0.2f, 0.9f * s), ve::ScaleTo::create(0.2f, s)));
    const float step = next ? -kPageWidth : kPageWidth;
    // From page 0 to page 1 the container goes from x = 0 to -768, which brings the page at x =
    // 768 to the left edge.
    container_->runAction(ve::MoveTo::create(0.5f, {container_->getPositionX() + step, 0}));
    if (next && page_ == kPageCount - 1)
        arrow->setOpacity(kDimmed);
    if (!next && page_ == 0)
        arrow->setOpacity(kDimmed);
    // Must follow both the page_ change and resetView(): it wakes the tools of the new page and
    // overrides the full opacity that resetView() gave the mask and the slices.
    layer_opacity();
    return true;
}

bool spa_View::tapPanelSlice(const ve::Vec2& p, int which) {
    ve::Sprite* slice = parts_.panelSlices[which];
    if (!slice || !slice->isVisible() || slice->getOpacity() != kActive || !hits(slice, p))
        return false;
    helper_class::Tap_sound();
    pickUp(which == 0 ? kSliceLeft : kSliceRight, p);
    return true;
}

// A mask brush lying on the panel picks its mask.
bool spa_View::tapMaskBrush(const ve::Vec2& p) {
    for (const ToolRow& row : kTools) {
        // Brushes of other pages fail the opacity test, because layer_opacity() leaves them
        // inactive.
        ve::Sprite* brush = parts_.hands[row.id];
        if (row.kind != ToolKind::Mask || !brush || !container_ || !hits(brush, p) ||
            container_->getNumberOfRunningActions() > 0 || brush->getOpacity() != kActive)
            continue;
        helper_class::Tap_sound();
        pickUp(row.id, p);
        return true;
    }
    return false;
}

bool spa_View::tapIcon(const ve::Vec2& p) {
    for (const ToolRow& row : kTools) {
        ve::Sprite* icon = parts_.icons[row.id];
        if (!icon || !hits(icon, p) || icon->getNumberOfRunningActions() > 0 ||
            icon->getOpacity() != kActive)
            continue;
        helper_class::Tap_sound();
        // Brings the sparkle to the middle of the mask, so the next showToolParticle() plays
        // there.
        if (parts_.toolSparkle && parts_.mask)
            parts_.toolSparkle->setPosition(parts_.mask->getPosition());
        pickUp(row.id, p);
        return true;
    }
    return false;
}

void spa_View::pickUp(ToolId tool, const ve::Vec2& p) {
    // Set before the lookup, because toolInHand() searches by tool_. It also lets a tool call
    // putDown() from inside pick() and have that last.
    tool_ = tool;
    if (SpaTool* inHand = toolInHand())
        inHand->pick(p);
}

SpaTool* spa_View::toolInHand() const {
    // Searches by id, so the slices are found whatever their ids are. With no tool in hand it
    // returns null, and moved or ended touches then do nothing.
    for (const std::unique_ptr<SpaTool>& tool : tools_)
        if (tool && tool->id() == tool_)
            return tool.get();
    return nullptr;
}

// --- Touch moved and ended: the tool in hand's ---

void spa_View::onTouchesMoved(const std::vector<ve::Touch*>& touches, ve::Event*) {
    if (leaving_ || touches.empty())
        return;
    if (SpaTool* tool = toolInHand())
        tool->drag(lastTouchPoint(touches));
}

void spa_View::onTouchesEnded(const std::vector<ve::Touch*>&, ve::Event*) {
    if (leaving_)
        return;
    // release() decides whether the tool leaves the hand. On false it stays in hand after the
    // finger lifts, and the next touch can go on dragging it.
    if (SpaTool* tool = toolInHand(); tool && tool->release())
        tool_ = kNoTool;
}

// --- What the tools ask of the scene ---

void spa_View::finish(ToolId tool) {
    // The mark comes first because chack_View() reads done_. markDone() writes to done_[tool - 1]
    // without a check, so a tool must pass an id from 1 to kToolCount.
    markDone(tool);
    chack_View();
}

void spa_View::startShowerSound() {
    // Ends a loop that is still playing before its id is overwritten; without the id that loop
    // could no longer be stopped on its own.
    stopShowerSound();
    showerEffect_ = ve::AudioEngine::getInstance().playEffect(kShowerSound, true, 1.0f, 0.0f, 1.0f);
}

void spa_View::endRubSoundSoon() {
    scheduleOnce([this](float dt) { rub_Sound(dt); }, 0.5f, kRubSoundJob);
}

void spa_View::endPluckCooldownSoon() {
    scheduleOnce([this](float dt) { textur_chnge(dt); }, 0.4f, kPluckJob);
}

ve::Vec2 spa_View::inParentOf(const ve::Node* node, const ve::Vec2& p) const {
    // Goes from this layer's space through world space to that of the node's parent, which may be
    // a shifted and scaled page. With scale 1 and page 1 in view, container x -768 and page x 768
    // cancel out and the page's y of 1 remains, so (320, 500) becomes (320, 499). The node must
    // have a parent.
    return node->getParent()->convertToNodeSpace(convertToWorldSpace(p));
}

// --- Clock ---

void spa_View::visibleClock(bool show) {
    if (!clockOverlay_)
        return;
    if (show) {
        clockRunning_ = true;
        // A tool may have blocked touches for a short time through blockTouches(). Its pending
        // re-enable job would switch touches back on beneath the open clock, so it is cancelled
        // first.
        unschedule(kSetToucheJob);
        setTouche(0);
        clockOverlay_->stopAllActions();
        clockOverlay_->setPosition(screenSize.width / 2, screenSize.height / 2);
        const DesignFactors f = designFactors();
        clockOverlay_->runAction(ve::ScaleTo::create(0.2f, f.sx, f.sy));
        startClockHands();
        return;
    }

    clockRunning_ = false;
    setTouche(1);
    // An opening zoom that is still running would go on scaling the overlay after it has been
    // hidden.
    clockOverlay_->stopAllActions();
    clockOverlay_->setScale(0, 0);
    clockOverlay_->setPosition(10000, 10000);
    slicesBackAfterClock();
    finish(kCucumbers);
    showToolParticle();
}

// The small hand's turn ends the clock after 6.5 s.
void spa_View::startClockHands() {
    // The delays add up to 0.5 + 4 + 2 = 6.5 s, the value of kClockSeconds; change them together.
    // The hand turns 30 degrees, one hour on a dial.
    if (smallHand_)
        smallHand_->runAction(
            ve::Sequence::create(ve::DelayTime::create(0.5f), ve::RotateBy::create(4.0f, 30),
                                 ve::DelayTime::create(2.0f), ve::CallFunc::create([this] {
                                     if (!leaving_)
                                         visibleClock(false);
                                 })));
    // The big and the second hand swing round `times` times, half a turn each `half` seconds.
    auto swing = [](ve::Sprite* hand, float half, int times) {
        if (hand)
            hand->runAction(ve::Sequence::create(
                ve::DelayTime::create(0.5f),
                ve::Repeat::create(ve::Sequence::create(ve::RotateTo::create(half, 180),
                                                        ve::RotateTo::create(half, 360)),
                                   times)));
    };
    // Both hands stop together with the small one at 4.5 s: 0.5 + 2 x (1 + 1) for the big hand and
    // 0.5 + 20 x (0.1 + 0.1) for the second hand. The last 2 s show a still clock.
    swing(bigHand_, 1.0f, 2);
    swing(secondHand_, 0.1f, 20);
}

// Both slices slide back to the panel, where the panel's slices show again; the eyes are free.
void spa_View::slicesBackAfterClock() {
    parts_.eyeTargets = {kEyeA, kEyeB};
    for (int which = 1; which >= 0; --which) {
        ve::Sprite* slice = parts_.sliceImages[which];
        if (!slice)
            continue;
        slice->setGlobalZOrder(kGzSliceRest);
        ve::Sprite* panelSlice = parts_.panelSlices[which];
        slice->stopAllActions();
        // The moving image and the panel's slice swap at the same spot: once the slide ends, the
        // panel slice appears there and the image is parked, so the change is not seen.
        slice->runAction(ve::Sequence::create(
            ve::MoveTo::create(0.5f, kSlicePlaces[which]), ve::CallFunc::create([this, panelSlice] {
                if (panelSlice) {
                    panelSlice->setPosition(
                        kSlicePlaces[panelSlice == parts_.panelSlices[0] ? 0 : 1]);
                    panelSlice->setVisible(true);
                }
            }),
            ve::CallFunc::create([slice] { park(slice); })));
        slice->setTag(kMarkReset);
    }
}

// --- Completion ---

void spa_View::chack_View() {
    // One tool still open is enough to leave; the rest runs once each flag in done_ is set.
    for (unsigned char flag : done_)
        if (!flag)
            return;
    // The background's opacity serves as a one-time latch. Going from 255 to 254 is invisible, but
    // it keeps the burst from replaying when a tool is finished again; the saving and the panel
    // opening below are repeated.
    if (background_ && background_->getOpacity() == 255) {
        if (completeBurst_)
            completeBurst_->resetSystem();
        background_->setOpacity(254);
    }
    saved_keys::saveInt(phases::successorKey(phases::SceneId::Spa), 1);
    if (settingPanel_)
        settingPanel_->penal_open();
}

void spa_View::showToolParticle() {
    ve::AudioEngine::getInstance().stopAllEffects();
    // stopAllEffects() has just ended the shower loop as well, so its id is dropped; a later
    // stopShowerSound() would otherwise use a stale one.
    showerEffect_ = 0;
    GameAudio::playEffect(kSparkleSound);
    if (parts_.toolSparkle)
        parts_.toolSparkle->resetSystem();
    // The mask yields 0 to 7. Values 0 to 6 play appritation_1 to appritation_7, and 7 plays no
    // praise, so about one time in eight the sparkle comes without it.
    const uint32_t praise = ve::Random::next() & 7u;
    if (praise < 7)
        GameAudio::playEffect(numbered("appritation_%d.mp3", static_cast<int>(praise) + 1));
}

void spa_View::pimple_partical() {
    GameAudio::playEffect(kSparkleSound);
    if (parts_.pimpleBurst)
        parts_.pimpleBurst->resetSystem();
}

void spa_View::rub_Sound(float) {
    parts_.rubSoundPlaying = false;
}

void spa_View::textur_chnge(float) {
    parts_.pluckCooling = false;
}
