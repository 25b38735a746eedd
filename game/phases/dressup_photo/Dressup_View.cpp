// The dress-up scene: building the layout and its opening animations, the touch dispatch, the
// input gate, trying on and applying variants (exclusions, particles, tint), the category bar and
// lists, the unlock countdown and the reward ad, Done and the camera.
#include "game/phases/dressup_photo/Dressup_View.h"
#include "game/app/Navigation.h"

#include <cmath>
#include <initializer_list>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ScreenCapture.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlSlider.h"
#include "engine/widgets/ParticleSystem.h"
#include "engine/widgets/ScrollView.h"
#include "game/app/GameGlobals.h"
#include "game/app/Phases.h"
#include "game/app/SavedKeys.h"
#include "game/services/CommanBridge.h"
#include "game/services/ComposedGirl.h"
#include "game/services/GameAudio.h"
#include "game/services/ItemPicker.h"
#include "game/services/NodeHelpers.h"
#include "game/services/SettingPanel.h"
#include "game/services/ShareCapture.h"
#include "game/services/SpriteWithHue.h"
#include "game/services/Wardrobe.h"

namespace {

constexpr const char* kTag = "Dressup_View";
constexpr const char* kTapSound = "tap button.mp3";
constexpr const char* kParticleSound = "particle1.mp3";
constexpr const char* kApplyImage = "Apply_Btn_1.png";
constexpr const char* kLockedImage = "Apply_Btn_2.png";
constexpr const char* kCountdownImage = "Apply_Btn_3.png";
constexpr float kPulseStep = 0.2f;
constexpr float kButtonPulseStep = 0.3f;
constexpr float kSlide = 0.5f;
const ve::Color3B kWhite{255, 255, 255};

// The Dressup_View that switched the dispatcher off last (it alone may switch it back on when
// it leaves without a fade).
const Dressup_View* gGateOwner = nullptr;

using nodes::numbered;

std::string thumbnailImage(int c, int j) {
    if (j == 0)
        return "btn_Colse.png";
    if (c == 9)
        return numbered("dressup_Thumb_%d_%d_%d.png", Which_char_Girl, 9, j);
    return numbered("dressup_Thumb_%d_%d.png", c, j);
}

// Category 1 is the backdrop, so its picture does not depend on the girl. The other categories
// take their names from ComposedGirl.
std::string partImage(int c, int v) {
    if (c == 1)
        return numbered("dressup_use_item_1_%d.png", v);
    return ComposedGirl::clothingImage(c, v, Which_char_Girl);
}

void playPraise() {
    GameAudio::playEffect(numbered("appritation_%d.mp3", ve::Random::intIn(1, 10)));
}

// Categories 3 to 18 have fixed design points, shared where several belong to the same area: 4, 5,
// 15 and 18 burst at (315, 810).
ve::Vec2 particleSpot(int c, const ve::Vec2& partPosition) {
    switch (c) {
        case 3:
            return {503, 835};
        case 4:
        case 5:
        case 15:
        case 18:
            return {315, 810};
        case 6:
        case 9:
        case 17:
            return {308, 1053};
        case 7:
            return {308, 963};
        case 8:
        case 10:
            return {140, 612};
        case 11:
        case 14:
            return {320, 700};
        case 12:
            return {320, 420};
        case 13:
            return {320, 900};
        case 16:
            return {265, 140};
        default:  // 1 and 2: where the part stands
            return partPosition;
    }
}

}  // namespace

// --- Creation ---

ve::Scene* Dressup_View::createScene() {
    return createSceneWith<Dressup_View>();
}

Dressup_View* Dressup_View::create() {
    return ve::makeAutoreleased<Dressup_View>([](Dressup_View& layer) { return layer.init(); });
}

Dressup_View::~Dressup_View() {
    // A scene made but never shown must not leave the game without input.
    if (gGateOwner == this) {
        // Cleared whether or not input has to be switched on, since the static pointer would
        // otherwise outlive the object.
        gGateOwner = nullptr;
        if (gateOff_ && !ve::Director::getInstance()->getRunningTransition())
            getEventDispatcher()->setEnabled(true);
    }
}

// The order of the steps matters: the backdrop needs girlCentre_, the lists are built into the
// item panel, and openFirstList needs both the bar's buttons and the lists.
bool Dressup_View::init() {
    if (!SceneFrame::init())
        return false;
    registerTouchListener();
    girlCentre_ = {ComposedGirl::kCentreX, ComposedGirl::kCentreY};

    buildBackdrop();
    buildItemPanel();
    buildBar();
    // Input is off while the bar and the panel move in; gateFor schedules its own reopening.
    gateFor(kOpeningGate);
    for (int c = 1; c <= kCategories; ++c)
        buildCategory(c);
    openFirstList();
    bar_.buildArrows(this);
    buildGirl();
    buildApplyButton();
    settingPanel_ = SettingPanel::addTo(this, kZPanel, {-335, 570});
    if (settingPanel_)
        settingPanel_->setUnfoldDirection(SettingPanel::kUnfoldDown);
    buildDoneAndParticles();
    buildColourPanel();

    const DesignFactors f = designFactors();
    cameraButton_ = ve::Sprite::create("Setting_Camera.png");
    if (cameraButton_) {
        cameraButton_->setPosition(f.at(149, 1080));
        addChild(cameraButton_, kZCamera);
    }
    return true;
}

void Dressup_View::buildBackdrop() {
    const DesignFactors f = designFactors();
    SpriteWithHue* backdrop = SpriteWithHue::create(partImage(1, Dressup_int[1]));
    if (!backdrop)
        return;
    backdrop->setScale(f.sx, f.sy);
    backdrop->setPosition(f.at(girlCentre_));
    addChild(backdrop, kZBackdrop);
    // The backdrop takes slot 1 of parts_, so the visibility helpers treat it like a piece of
    // clothing. Slots 2 and up are filled by buildGirl.
    parts_[1] = backdrop;
}

void Dressup_View::buildItemPanel() {
    const DesignFactors f = designFactors();
    itemPanel_ = ve::Sprite::create("Side_Penal.png");
    if (!itemPanel_)
        return;
    itemPanel_->setScale(f.sx, f.sy);
    itemPanel_->setPosition(f.at(1000, 565));
    addChild(itemPanel_, kZItemPanel);
    // The panel waits at x 1000, outside the 640 wide design, and comes to rest at 585 after 0.8 +
    // 0.6 = 1.4 s.
    itemPanel_->runAction(
        ve::Sequence::create(ve::DelayTime::create(0.8f),
                             ve::EaseBackIn::create(ve::MoveTo::create(0.6f, f.at(585, 565)))));
}

void Dressup_View::buildBar() {
    const DesignFactors f = designFactors();
    picker::CategoryBarLayout layout;
    layout.categories = kCategories;
    // An integer division: kCategories has to be a multiple of kPages, and the column formula
    // below expects three buttons to a page.
    layout.perPage = kCategories / kPages;
    layout.buttonPattern = "Dressup_Btn_Penal_%d.png";
    // The column is (c - 1) % 3, which gives x 150, 320 and 490. Category 4 starts again at 150,
    // on the next page.
    layout.buttonAt = [](int c) { return ve::Vec2(150.0f + 170.0f * ((c - 1) % 3), 70); };
    layout.buttonScale = {f.sx, f.sy};
    // Pages stand side by side, one design width apart: page 2 starts at 1280.
    layout.pageAt = [f](int k) { return f.at(640.0f * k, 1); };
    layout.pageScale = {f.sx, f.sy};
    layout.pageGlobalZ = kZBar;
    layout.z = kZBar;
    layout.enterFrom = {-1280, 0};
    layout.enterSeconds = 1.0f;
    layout.slideStep = 640;
    layout.arrowImage = "Dressup_Next.png";
    layout.nextAt = f.at(592, 60);
    layout.previousAt = f.at(50, 60);
    layout.flipNext = false;
    layout.arrowScale = {f.sx, f.sy};
    layout.arrowZ = kZArrows;
    bar_.build(this, layout);
}

void Dressup_View::buildCategory(int c) {
    const DesignFactors f = designFactors();
    picker::ThumbList spec;
    spec.view = {kListViewW, kListViewH};
    spec.position = {kListParkX, kListParkY};
    spec.scale = f.s;
    spec.first = 0;
    // The last entry is included, so a count of 7 gives eight thumbnails, 0 to 7. The look-ups
    // accept j below 20, so a count may not exceed 19.
    spec.last = kVariantCount[c];
    spec.gap = kThumbGap;
    spec.widthEntry = 0;
    spec.image = [c](int j) { return thumbnailImage(c, j); };
    ve::KeyValueStore& store = ve::KeyValueStore::getInstance();
    spec.isFree = [c, &store](int j) {
        return store.getBoolForKey(saved_keys::dressupUnlocked(c, j));
    };
    // lists_, thumbnails_, lockBadges_ and applied_ are indexed by c - 1, while parts_,
    // committed_, Dressup_int and kVariantCount use c itself. The callback keeps the sprites that
    // taps and unlock need later.
    lists_[c - 1] = picker::buildThumbList(itemPanel_, spec,
                                           [this, c](int j, ve::Sprite* thumb, ve::Sprite* badge) {
                                               thumbnails_[c - 1][j] = thumb;
                                               lockBadges_[c - 1][j] = badge;
                                           });
}

void Dressup_View::openFirstList() {
    // current_ counts from 0; the category number used nearly everywhere else is current_ + 1.
    current_ = 0;
    scrollListIn(1);
    if (ve::Sprite* first = bar_.button(1)) {
        const float s = designFactors().s;
        // The pulse starts after 1.5 s, when the bar's 1.0 s entry is over. It runs on the button
        // itself, so stopAllActions in changeCategory ends it even during the wait.
        first->runAction(ve::Sequence::create(
            ve::DelayTime::create(1.5f), ve::CallFunc::create([first, s] {
                first->runAction(ve::RepeatForever::create(
                    ve::Sequence::create(ve::ScaleTo::create(kButtonPulseStep, 1.1f * s),
                                         ve::ScaleTo::create(kButtonPulseStep, s))));
            })));
    }
}

void Dressup_View::scrollListIn(int c) {
    ve::ScrollView* list = getList(c);
    if (!list)
        return;
    const float height = list->getContentSize().height;
    // Jumps to one end of the list and then glides to offset 0, which shows the player that there
    // is more to scroll. Content 1000 high in a view of 400 starts at -600.
    list->setContentOffset({0, -(height - list->getViewSize().height)}, false);
    list->setContentOffsetInDuration({0, 0}, kListGlide);
    list->setPosition({kListInX, kListInY});
}

void Dressup_View::buildGirl() {
    ComposedGirl::Options options;
    options.clearHiddenInto = Dressup_int;  // the dress-up variant of the rules
    girl_ = ComposedGirl::addTo(this, GirlLook::player(), options, kZGirl);
    if (!girl_) {
        VE_LOGE(kTag, "the girl cannot be composed");
        return;
    }
    // These sprites come from girl_, and a slot can be null, so they are reached through getPart
    // with a null check. Without a girl the loop is not reached and parts_ holds the backdrop
    // alone.
    for (int c = 2; c <= kCategories; ++c)
        parts_[c] = girl_->hueClothing(c);
}

void Dressup_View::buildApplyButton() {
    const DesignFactors f = designFactors();
    applyButton_ = ve::Sprite::create(kApplyImage);
    if (!applyButton_)
        return;
    applyButton_->setScale(f.sx, f.sy);
    applyButton_->setPosition(f.at(kApplyOutX, kApplyY));
    // The tag is the button's state, and applyTapped acts on it: apply commits the choice, locked
    // starts the countdown, countdown asks for the reward ad. The texture has to be changed along
    // with it.
    applyButton_->setTag(kTagApply);
    addChild(applyButton_, kZButtons);

    countdown_ = kCountdownSeconds;
    // The format pads to two digits, so 5 is shown as 05.
    countdownLabel_ = ve::Label::createWithTTF(numbered("%.2d", countdown_), "Marker Felt.ttf", 20);
    if (countdownLabel_) {
        countdownLabel_->setScale(1);
        countdownLabel_->setVisible(false);
        // In the button's own space, because the label is its child and slides with it.
        countdownLabel_->setPosition({52, 22});
        applyButton_->addChild(countdownLabel_);
    }
}

void Dressup_View::buildDoneAndParticles() {
    const DesignFactors f = designFactors();
    successParticles_ = ve::ParticleSystem::create("successParticles.plist");
    if (successParticles_) {
        successParticles_->setPosition(f.at(320, 650));
        successParticles_->setScale(f.s);
        successParticles_->stopSystem();
        successParticles_->setGlobalZOrder(kGlobalZSuccess);
        addChild(successParticles_);
    }
    doneButton_ = ve::Sprite::create("Done_Btn.png");
    if (doneButton_) {
        // Scale 0 means "not offered yet"; showDoneIfComplete reads the scale to tell whether the
        // button is already out.
        doneButton_->setScale(0);
        doneButton_->setPosition(f.at(585, 1077));
        addChild(doneButton_, kZButtons);
    }
}

void Dressup_View::buildColourPanel() {
    const DesignFactors f = designFactors();
    const picker::TintSlider tint = picker::buildTintSlider(
        this, kZColourPanel, f.at(50, 630),
        [this](ve::ControlSlider* sender) { valueChangedCallback(sender); });
    // The panel is hidden and shown through its scale: choosing a thumbnail or a category sets 0,
    // and applying or unlocking clothing sets the design scale.
    colourPanel_ = tint.panel;
    slider_ = tint.slider;
    completionParticles_ = ve::ParticleSystem::create("Complete_Particle.plist");
    if (completionParticles_) {
        completionParticles_->setPosition(f.at(320, 1200));
        completionParticles_->setScale(f.s);
        completionParticles_->stopSystem();
        addChild(completionParticles_, kZCompletion);
    }
}

// --- Look-ups ---

ve::ScrollView* Dressup_View::getList(int c) const {
    return c >= 1 && c <= kCategories ? lists_[c - 1] : nullptr;
}

ve::Sprite* Dressup_View::getThumbnail(int c, int j) const {
    // Numbers out of range give null instead of reading past the arrays; j may run from 0 to 19.
    return c >= 1 && c <= kCategories && j >= 0 && j < 20 ? thumbnails_[c - 1][j] : nullptr;
}

ve::Sprite* Dressup_View::getLockBadge(int c, int j) const {
    return c >= 1 && c <= kCategories && j >= 0 && j < 20 ? lockBadges_[c - 1][j] : nullptr;
}

// --- The input gate ---

void Dressup_View::set_touch_off() {
    // Switching off the dispatcher stops more than this layer's own touches, so two notes are
    // kept: gateOff_ says that this scene wants input off, and gGateOwner says which scene has to
    // restore it.
    gateOff_ = true;
    gGateOwner = this;
    getEventDispatcher()->setEnabled(false);
}

void Dressup_View::set_touch_on() {
    if (finished_)
        return;  // after Done nothing more may change the look
    // The flag goes down before input comes back, so onEnterTransitionDidFinish, the destructor
    // and onExit no longer act on a gate that has ended.
    gateOff_ = false;
    if (gGateOwner == this)
        gGateOwner = nullptr;
    getEventDispatcher()->setEnabled(true);
}

void Dressup_View::gateFor(float seconds) {
    set_touch_off();
    // Drops the pending reopening, so the latest call decides. A gate of 1 s asked for 0.4 s into
    // another one ends at 1.4 s, whatever the first had left.
    unschedule(kTouchOnJob);
    scheduleOnce([this](float) { set_touch_on(); }, seconds, kTouchOnJob);
}

void Dressup_View::onEnterTransitionDidFinish() {
    SceneFrame::onEnterTransitionDidFinish();
    // The fade has just switched the dispatcher on; the opening gate has its own timer.
    if (gateOff_)
        getEventDispatcher()->setEnabled(false);
}

void Dressup_View::onExitTransitionDidStart() {
    // Nothing of the visit runs on while the scene fades out: no unlock, no poll, no gate.
    unschedule(kTimerJob);
    unschedule(kAdPollJob);
    unschedule(kTouchOnJob);
    if (countdownRunning_) {
        // isPoppupOpen is a global and outlives the scene. Left at 1, it would block the lists,
        // the bar and Done on a later visit.
        countdownRunning_ = false;
        isPoppupOpen = 0;
    }
    SceneFrame::onExitTransitionDidStart();
}

void Dressup_View::onExit() {
    unschedule(kTimerJob);
    unschedule(kAdPollJob);
    unschedule(kTouchOnJob);
    // A scene left by another route in the half second after Done must not start its own change to
    // the map afterwards.
    unschedule(kNextViewJob);
    if (countdownRunning_) {
        countdownRunning_ = false;
        isPoppupOpen = 0;
    }
    // Left without a fade (which would switch input on at its end) while the gate was off.
    if (gGateOwner == this) {
        gGateOwner = nullptr;
        if (gateOff_ && !ve::Director::getInstance()->getRunningTransition())
            getEventDispatcher()->setEnabled(true);
    }
    SceneFrame::onExit();
}

// --- Category bar ---

void Dressup_View::layer_opacity() {
    bar_.showPage();
}

// baseX and baseY must be the node's resting scale, because the pulse ends there whatever scale it
// began with. It lasts 0.4 s, and during that time the node counts as having a running action.
void Dressup_View::pulse(ve::Node* node, float baseX, float baseY, float factor) {
    if (!node)
        return;
    node->runAction(
        ve::Sequence::create(ve::ScaleTo::create(kPulseStep, factor * baseX, factor * baseY),
                             ve::ScaleTo::create(kPulseStep, baseX, baseY)));
}

// --- Touches ---

void Dressup_View::onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event*) {
    const ve::Vec2 p = touchPoint(touches);
    // Kept for onTouchesEnded, which compares it with the lifting point to tell a tap from a drag
    // of the list.
    touchBegin_ = p;

    if (cameraButton_ && hits(cameraButton_, p) &&
        cameraButton_->getNumberOfRunningActions() == 0) {
        cameraTapped();
    } else if (!isPoppupOpen && bar_.tapArrow(convertToWorldSpace(p)) != 0) {
        layer_opacity();
    } else if (applyButton_ && hits(applyButton_, p)) {
        // Not held back by isPoppupOpen: during the countdown this button has to take another tap,
        // the one that asks for the ad. doneTapped checks the flag itself.
        applyTapped();
    } else if (doneButton_ && hits(doneButton_, p)) {
        doneTapped();
    }
}

void Dressup_View::onTouchesMoved(const std::vector<ve::Touch*>& touches, ve::Event*) {
    (void)touchPoint(touches);  // only the point; the lists follow the finger themselves
}

void Dressup_View::onTouchesEnded(const std::vector<ve::Touch*>& touches, ve::Event*) {
    const ve::Vec2 p = touchPoint(touches);
    const int c = current_ + 1;
    // Thumbnails and categories are not changed while Apply is still sliding or pulsing.
    const bool applyIdle = applyButton_ && applyButton_->getNumberOfRunningActions() == 0;

    if (!isPoppupOpen && picker::isTap(touchBegin_, p)) {
        ve::ScrollView* list = getList(c);
        if (list && itemPanel_ && !touches.empty() && touches.front()) {
            const ve::Vec2 world = touches.front()->getLocation();
            // The list's position and the converted touch are both in the item panel's space. Once
            // inside this frame, the thumbnails are compared with a point in the list's content,
            // which moves with scrolling.
            const ve::Rect frame(list->getPosition(), list->getViewSize());
            if (frame.containsPoint(itemPanel_->convertToNodeSpace(world))) {
                const ve::Vec2 content = picker::contentPoint(list, world);
                for (int j = 0; j <= kVariantCount[c]; ++j) {
                    // The entry already on trial is passed over, so tapping it again does not
                    // repeat the sound and the slide.
                    if (j == selection_)
                        continue;
                    ve::Sprite* thumb = thumbnails_[c - 1][j];
                    if (thumb && thumb->getBoundingBox().containsPoint(content) && applyIdle) {
                        thumbnailTapped(j);
                        break;
                    }
                }
                // A tap inside the list's frame ends here even when it hits no thumbnail, so it
                // cannot reach a bar button as well.
                return;
            }
        }
    }
    // The bar: buttons are hit in their page's space, which is the scene's for the page on
    // screen; only that page's buttons are active.
    for (int k = 0; k < kCategories; ++k) {
        // The open category is passed over; tapping it again would drop its preview and run the
        // list in once more.
        if (k == current_)
            continue;
        ve::Sprite* button = bar_.button(k + 1);
        if (!isPoppupOpen && button && button->getBoundingBox().containsPoint(p) &&
            isActiveControl(button) && applyIdle) {
            changeCategory(k);
            break;
        }
    }
}

// --- Trying on ---

void Dressup_View::setPartVariant(int c, int v) {
    if (c == 1) {
        if (parts_[1])
            parts_[1]->setTexture(partImage(1, v));
    } else if (girl_) {
        girl_->setClothingVariant(c, v);
    }
}

void Dressup_View::setPartVisible(int c, bool visible) {
    if (SpriteWithHue* part = getPart(c))
        part->setVisible(visible);
}

bool Dressup_View::isPartVisible(int c) const {
    SpriteWithHue* part = getPart(c);
    return part && part->isVisible();
}

void Dressup_View::thumbnailTapped(int j) {
    const DesignFactors f = designFactors();
    const int c = current_ + 1;
    // The slider tints the current category, so it stays away until the new choice is applied.
    colourPanel_->setScale(0);
    GameAudio::playEffect(kTapSound);
    pulse(thumbnails_[c - 1][j], f.sx, f.sy, 0.9f);
    selection_ = j;
    // An earlier exclusion or entry rule may have hidden the part, and then the preview would not
    // be seen.
    setPartVisible(c, true);
    // Cancels a slide-out that is still running, together with its last step, which would put the
    // plain picture back on a locked button.
    applyButton_->stopAllActions();
    applyButton_->runAction(ve::MoveTo::create(kSlide, f.at(kApplyInX, kApplyY)));

    if (j == 0) {
        setPartVariant(c, 0);
        // Entry 0 is written to Dressup_int at once. The other entries stay a preview until commit
        // or unlock writes them.
        Dressup_int[c] = 0;
    } else {
        // Categories 6 and 17 are not shown together. The other one is merely hidden and keeps its
        // stored variant.
        if (c == 6)
            setPartVisible(17, false);
        if (c == 17)
            setPartVisible(6, false);
        // Category 5 brings its category-15 partner along, unless one is already worn.
        if (c == 5 && Dressup_int[15] == 0) {
            setPartVisible(15, true);
            setPartVariant(15, 1);
        }
        setPartVariant(c, j);
        ve::Sprite* badge = lockBadges_[c - 1][j];
        // A visible badge is the sign of a locked variant; the store is not read again on a tap.
        if (badge && badge->isVisible()) {
            applyButton_->setTag(kTagLocked);
            applyButton_->setTexture(kLockedImage);
        } else {
            applyButton_->setTag(kTagApply);
            applyButton_->setTexture(kApplyImage);
        }
    }
    gateFor(kTapGate);
}

// k counts from 0 and is the category being entered, while c is the one being left, counted from
// 1.
void Dressup_View::changeCategory(int k) {
    const float s = designFactors().s;
    const int c = current_ + 1;
    colourPanel_->setScale(0);
    GameAudio::playEffect(kTapSound);

    if (ve::Sprite* old = bar_.button(c))
        old->stopAllActions();
    if (ve::Sprite* next = bar_.button(k + 1))
        next->runAction(ve::RepeatForever::create(
            ve::Sequence::create(ve::ScaleTo::create(kButtonPulseStep, 0.9f * s),
                                 ve::ScaleTo::create(kButtonPulseStep, s))));
    if (ve::ScrollView* list = getList(c))
        list->setPosition({kListOutX, kListOutY});
    applyButton_->setTag(kTagApply);

    // Drop an unapplied preview.
    setPartVariant(c, Dressup_int[c]);
    if (uncommitted_) {
        if (c == 6)
            setPartVisible(17, true);
        if (c == 17)
            setPartVisible(6, false);
    }
    // Takes away the category 15 partner that thumbnailTapped lent to the preview. If an apply has
    // stored one, Dressup_int[15] is no longer 0 and it stays.
    if (c == 5 && Dressup_int[15] == 0) {
        setPartVisible(15, false);
        setPartVariant(15, 0);
    }

    // Has to change before Post_Check_value, which reads current_ to learn which category is being
    // entered.
    current_ = k;
    uncommitted_ = true;
    Post_Check_value();
    slideApplyOut();
    selection_ = 0;
    scrollListIn(k + 1);
    gateFor(kCategoryGate);
}

void Dressup_View::Post_Check_value() {
    const int next = current_ + 1;
    // Collects which parts are visible and which exist, lets dressupShownOnEntering work out the
    // new visibility, and then touches only the parts whose state differs. The entered category
    // goes back to its committed variant.
    wardrobe::Shown shown, present;
    for (int c = 1; c <= kCategories; ++c) {
        shown[static_cast<size_t>(c)] = isPartVisible(c);
        present[static_cast<size_t>(c)] = getPart(c) != nullptr;
    }
    const wardrobe::Shown after =
        wardrobe::dressupShownOnEntering(Dressup_int, shown, present, next);
    for (int c = 1; c <= kCategories; ++c)
        if (after[static_cast<size_t>(c)] != shown[static_cast<size_t>(c)])
            setPartVisible(c, after[static_cast<size_t>(c)]);
    setPartVariant(next, committed_[next]);
}

// --- Applying ---

void Dressup_View::applyTapped() {
    const float s = designFactors().s;
    GameAudio::playEffect(kTapSound);
    pulse(applyButton_, s, s, 0.9f);
    switch (applyButton_->getTag()) {
        case kTagApply:
            commit();
            break;
        case kTagLocked:
            lockedApplyTapped();
            break;
        case kTagCountdown:
            // The request unlocks nothing by itself; it starts a poll that waits for the result,
            // while the countdown keeps running.
            showRewardAd(selection_);
            gateFor(kTapGate);
            break;
        default:
            break;
    }
}

void Dressup_View::slideApplyOut() {
    const DesignFactors f = designFactors();
    // The plain picture comes back after the 0.5 s slide, when the button is out, so the change is
    // not seen on the way. The tag is not touched here; callers that need it reset do so
    // themselves.
    applyButton_->runAction(ve::Sequence::create(
        ve::MoveTo::create(kSlide, f.at(kApplyOutX, kApplyY)),
        ve::CallFunc::create([this] { applyButton_->setTexture(kApplyImage); })));
}

void Dressup_View::clearCategory(int c) {
    // Both records are reset: with committed_ left as it was, Post_Check_value would bring the old
    // variant back the next time the category is entered.
    Dressup_int[c] = 0;
    committed_[c] = 0;
    // Nothing worn any more: the part shows so too, wherever a later pass shows it.
    setPartVariant(c, 0);
}

void Dressup_View::applyExclusions(int c) {
    // A hidden category keeps its stored variant and can be shown again, while a cleared one loses
    // it.
    const wardrobe::ApplyOutcome out = wardrobe::applying(c);
    for (int x = 1; x <= kCategories; ++x) {
        if (out.hidden[static_cast<size_t>(x)])
            setPartVisible(x, false);
        if (out.cleared[static_cast<size_t>(x)])
            clearCategory(x);
    }
    // Comes after the loop, so a companion that has just been cleared counts as empty and gets its
    // variant. One that is already worn is kept, and 0 means that there is no companion.
    if (out.companion != 0 && Dressup_int[out.companion] == 0) {
        setPartVariant(out.companion, out.companionVariant);
        Dressup_int[out.companion] = out.companionVariant;
        committed_[out.companion] = out.companionVariant;
    }
}

void Dressup_View::playSuccessAt(int c) {
    if (!successParticles_)
        return;
    const ve::Vec2 at = getPart(c) ? getPart(c)->getPosition() : designFactors().at(girlCentre_);
    successParticles_->setPosition(designFactors().at(particleSpot(c, at)));
    successParticles_->resetSystem();
}

void Dressup_View::showDoneIfComplete() {
    // Done appears once every category has been applied or unlocked during this visit; applying
    // entry 0 counts too.
    for (bool a : applied_)
        if (!a)
            return;
    // True only while the button is still at scale 0, so applying more items later does not
    // restart the completion particles.
    if (doneButton_ && doneButton_->getScaleX() <= 0.1f) {
        doneButton_->setScale(designFactors().s);
        if (completionParticles_)
            completionParticles_->resetSystem();
    }
}

void Dressup_View::commit() {
    const int c = current_ + 1;
    const int j = selection_;
    playPraise();
    slideApplyOut();
    applied_[c - 1] = true;
    uncommitted_ = false;
    // The exclusions come first and the category's own variant is written after them, so the
    // choice just applied has the last word. Nothing is saved to the store here; doneTapped does
    // that.
    applyExclusions(c);
    setPartVariant(c, j);
    GameAudio::playEffect(kParticleSound);
    committed_[c] = j;
    playSuccessAt(c);
    Dressup_int[c] = j;
    // The backdrop takes no tint, as valueChangedCallback shows, so it gets no colour panel.
    if (c != 1)
        colourPanel_->setScale(designFactors().s);
    showDoneIfComplete();
    gateFor(kTapGate);
}

void Dressup_View::valueChangedCallback(ve::ControlSlider* sender) {
    if (!sender)
        return;
    const int c = current_ + 1;
    const float v = sender->getValue();
    DressUpItemColor[c] = v;
    if (c == 1)
        return;
    if (girl_)
        girl_->setClothingTint(c, v);
    // Three categories also pass their tint to the makeup colours, under other indexes: 7 goes to
    // 8, 9 to 5 and 13 to 9. A value of 0.3 for category 9 ends up in DressUpItemColor[9] and
    // MakeUpItemColor[5].
    if (c == 7)
        MakeUpItemColor[8] = v;
    else if (c == 9)
        MakeUpItemColor[5] = v;
    else if (c == 13)
        MakeUpItemColor[9] = v;
}

// --- Locked variants ---

void Dressup_View::lockedApplyTapped() {
    if (!countdownRunning_) {
        countdownRunning_ = true;
        // Blocks the lists, the bar, the arrows and Done, so current_ and selection_ still name
        // the locked variant when unlock reads them seconds later.
        isPoppupOpen = 1;
        // From now on a tap on the same button asks for the reward ad instead of starting a second
        // countdown.
        applyButton_->setTag(kTagCountdown);
        applyButton_->setTexture(kCountdownImage);
        countdown_ = kCountdownSeconds;
        if (countdownLabel_)
            countdownLabel_->setVisible(true);  // keeps its last text until the first tick
        schedule([this](float dt) { Timer_start(dt); }, 1.0f, kTimerJob);
    }
    gateFor(kTapGate);
}

void Dressup_View::showRewardAd(int) {
    // The key is reset before the request, so a result the host reports at once survives.
    saved_keys::saveInt(saved_keys::kRewardAd, saved_keys::kRewardPending);
    CommanBridge::getInstance()->Full_AD_SHOW();
    // A second tap on the countdown button replaces the earlier poll, so one poll runs at a time.
    unschedule(kAdPollJob);
    // The repeat count is the largest 32-bit value, in effect endless; the poll stops when it is
    // unscheduled by a result, an unlock or leaving the scene.
    schedule([this](float dt) { checkIsAdLoad(dt); }, kAdPollInterval, 4294967295u, kAdPollDelay,
             kAdPollJob);
}

void Dressup_View::Timer_start(float) {
    --countdown_;
    if (countdownLabel_)
        countdownLabel_->setString(numbered("%.2d", countdown_));
    // The tick that reaches 0 still updates the label and then unlocks: a countdown from 10 would
    // take ten ticks, with 00 as its last text.
    if (countdown_ > 0)
        return;
    unlock(false);
}

void Dressup_View::checkIsAdLoad(float) {
    ve::KeyValueStore& store = ve::KeyValueStore::getInstance();
    // While the result is still pending neither test matches, and the next poll looks again.
    if (store.getIntegerForKey(saved_keys::kRewardAd) == saved_keys::kRewardGranted) {
        unlock(true);
        return;
    }
    if (store.getIntegerForKey(saved_keys::kRewardAd) == saved_keys::kRewardFailed) {
        // The countdown goes on; another tap on the button tries the ad again.
        saved_keys::saveInt(saved_keys::kRewardAd, saved_keys::kRewardPending);
        unschedule(kAdPollJob);
    }
}

// Does the work of commit and also removes the lock. The countdown and the reward poll both lead
// here; the first to arrive cancels both jobs below, so one lock is not opened twice.
void Dressup_View::unlock(bool byReward) {
    const int c = current_ + 1;
    const int j = selection_;
    playPraise();
    applyExclusions(c);
    if (c != 1)
        colourPanel_->setScale(designFactors().s);
    committed_[c] = j;
    uncommitted_ = false;
    GameAudio::playEffect(kParticleSound);
    playSuccessAt(c);
    applied_[c - 1] = true;
    showDoneIfComplete();

    // Re-times the reopening without closing the gate. A gate left from a tap just before is held
    // for another kTapGate from now.
    unschedule(kTouchOnJob);
    scheduleOnce([this](float) { set_touch_on(); }, kTapGate, kTouchOnJob);
    countdownRunning_ = false;
    isPoppupOpen = 0;
    if (countdownLabel_)
        countdownLabel_->setVisible(false);

    setPartVariant(c, j);
    Dressup_int[c] = j;
    // Hiding the badge frees the variant for the rest of this visit, since thumbnailTapped goes by
    // the badge. The saved key does the same for later visits, when buildCategory reads it.
    if (ve::Sprite* badge = lockBadges_[c - 1][j])
        badge->setVisible(false);
    // White is the neutral tint, so the thumbnail shows its own colours.
    if (ve::Sprite* thumb = thumbnails_[c - 1][j])
        thumb->setColor(kWhite);

    unschedule(kTimerJob);
    unschedule(kAdPollJob);
    ve::KeyValueStore::Batch saves;  // the unlock's keys: all or none survive a kill
    saved_keys::saveBool(saved_keys::dressupUnlocked(c, j), true);
    // An unlocked variant is recorded as the category's item right away, whereas a plain apply
    // waits for Done.
    saved_keys::saveInt(saved_keys::dressupItemTag(c), j);
    // The granted result is used up here, so it does not stay in the store for another lock.
    if (byReward)
        saved_keys::saveInt(saved_keys::kRewardAd, saved_keys::kRewardPending);

    applyButton_->setTag(kTagApply);
    slideApplyOut();
}

// --- Done and the camera ---

void Dressup_View::doneTapped() {
    if (isPoppupOpen)
        return;
    const float s = designFactors().s;
    GameAudio::playEffect(kTapSound);
    // The gate stays off until the scene is replaced; a pending reopening is dropped.
    unschedule(kTouchOnJob);
    set_touch_off();
    // Makes set_touch_on return early, so even a call from elsewhere cannot bring input back
    // before the scene changes.
    finished_ = true;
    pulse(doneButton_, s, s, 0.9f);

    {
        ve::KeyValueStore::Batch saves;  // the phase and every item tag: all or none
        saved_keys::saveInt(phases::successorKey(phases::SceneId::Dressup), 1);
        // Item tags are written here for categories 1 to 7.
        for (int c = 1; c <= 7; ++c) {
            int value = Dressup_int[c];
            // These three may be hidden by an exclusion and still hold their variant. If
            // Dressup_int[3] is 5 but the part is not visible, 0 is saved, while the array keeps
            // the 5.
            if ((c == 2 || c == 3 || c == 4) && !isPartVisible(c))
                value = 0;
            saved_keys::saveInt(saved_keys::dressupItemTag(c), value);
        }
    }
    // The 0.5 s outlasts the 0.4 s pulse of the button, so the pulse is complete before the fade
    // begins.
    scheduleOnce([this](float) { next_View(); }, kSlide, kNextViewJob);
}

void Dressup_View::next_View() {
    replaceWithFade(navigation::createMapScene());
}

void Dressup_View::cameraTapped() {
    share::captureForSharing(
        this,
        [this] {
            setControlsVisible(false);
            // The picture is taken at full size: the banner squash of the engine scene is undone
            // for it and put back exactly afterwards.
            if (auto* scene = dynamic_cast<ve::Scene*>(getParent())) {
                // Saves the scale once per capture. If this ran again before the restore, it would
                // read the 1.0 set below and lose the banner scale.
                if (!captureScaled_) {
                    savedScaleX_ = scene->getScaleX();
                    savedScaleY_ = scene->getScaleY();
                    captureScaled_ = true;
                }
                scene->setScale(1.0f);
            }
        },
        [this](bool succeeded, const std::string& path) { afterCaptured(succeeded, path); });
}

void Dressup_View::setControlsVisible(bool visible) {
    // Visibility is separate from scale, so a Done button or colour panel that is at scale 0 stays
    // unseen when visibility is given back.
    for (ve::Node* n : std::initializer_list<ve::Node*>{settingPanel_, cameraButton_, applyButton_,
                                                        itemPanel_, doneButton_, colourPanel_})
        if (n)
            n->setVisible(visible);
}

void Dressup_View::restoreAfterCapture() {
    setControlsVisible(true);
    if (!captureScaled_)
        return;
    // Reset before the scene is looked up, so the next capture saves a fresh scale even if nothing
    // could be put back this time.
    captureScaled_ = false;
    auto* scene = dynamic_cast<ve::Scene*>(getParent());
    // Put back the banner scale, unless the bridge resized the scene in the meantime.
    if (scene && scene->getScaleX() == 1.0f && scene->getScaleY() == 1.0f)
        scene->setScale(savedScaleX_, savedScaleY_);
}

void Dressup_View::afterCaptured(bool succeeded, const std::string& path) {
    // Nothing to share: the controls and the banner scale come back all the same.
    share::shareCaptured(succeeded, path, kTag);
    restoreAfterCapture();
}
