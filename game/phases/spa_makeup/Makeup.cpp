// The makeup scene: the face in its drawing order, the category pages and arrows, the thumbnail
// lists, choosing an item, the tint slider, the praise voice and the completion check.
#include "game/phases/spa_makeup/Makeup.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ControlSlider.h"
#include "engine/widgets/ParticleSystem.h"
#include "engine/widgets/ScrollView.h"
#include "game/app/GameGlobals.h"
#include "game/app/Phases.h"
#include "game/app/SavedKeys.h"
#include "game/services/ComposedGirl.h"
#include "game/services/GameAudio.h"
#include "game/services/ItemPicker.h"
#include "game/services/NodeHelpers.h"
#include "game/services/SettingPanel.h"
#include "game/services/SpriteWithHue.h"
#include "game/services/helper_class.h"

namespace {

constexpr const char* kLogTag = "makeup";

// The face, bottom to top, after the eye whites and the body.
constexpr int kFaceOrder[Makeup::kCategories] = {6, 2, 10, 4, 3, 1, 7, 9, 5, 8};

// Page-local places of the category buttons (index = category).
constexpr ve::Vec2 kButtonAt[Makeup::kCategories + 1] = {
    {0, 0},    {219, 121}, {468, 113}, {214, 116}, {453, 100}, {180, 102},
    {441, 88}, {196, 90},  {462, 77},  {194, 101}, {462, 90}};

constexpr ve::Vec2 kNextArrowAt{610, 75};
constexpr ve::Vec2 kPreviousArrowAt{30, 75};
constexpr ve::Vec2 kFaceLayerAt{15, -10};
constexpr ve::Vec2 kCentre{320, 568};
constexpr ve::Vec2 kColourPanelAt{50, 588};
constexpr ve::Vec2 kBurstAt{320, 1200};

constexpr int kZBackdrop = 10;
constexpr int kZPages = 90;
constexpr int kZThumbPanel = 90;
constexpr int kZHighlight = 100;
constexpr int kZBurst = 500;
constexpr float kGlobalZArrows = 300;
// Two buttons to a page put the ten categories on five pages; in kButtonAt the odd categories take
// the left place and the even ones the right.
constexpr int kPerPage = 2;
constexpr float kGlobalZSparkle = 2000;

// An opacity one step below 255 looks the same on screen but marks the background as already
// celebrated; checkCompletion plays the burst only while the opacity is still 255.
constexpr uint8_t kCompletedOnce = 254;

constexpr float kPulse = 0.2f;
constexpr float kThumbPanelDelay = 0.8f;
constexpr float kThumbPanelSlide = 0.6f;
constexpr float kColourPanelDelay = 2.0f;
constexpr float kColourPanelGrow = 0.6f;
constexpr float kListScrollUp = 1.0f;

// For these categories the face image name carries no girl number, so one set of files serves
// whichever girl is being made up.
bool isSharedAcrossGirls(int category) {
    return category == 1 || category == 8 || category == 9;
}

// This set is not the complement of isSharedAcrossGirls: categories 2, 4 and 10 have face images
// for each girl but thumbnails common to them.
bool hasGirlThumbs(int category) {
    return category == 3 || category == 5 || category == 6 || category == 7;
}

}  // namespace

ve::Scene* Makeup::createScene() {
    return createSceneWith<Makeup>();
}

// --- Categories and names ---

int& Makeup::variantGlobal(int category) {
    // Returns a reference, so callers both read the chosen variant and store a new one through it.
    // Numbers outside 1 to 9 fall to the eyeliner counter, which is how category 10 gets there; a
    // wrong number would silently change the eyeliner.
    switch (category) {
        case 1:
            return Blush_count;
        case 2:
            return EyeShadow_Count;
        case 3:
            return EyeBrow_Count;
        case 4:
            return EyeLash_Count;
        case 5:
            return Dressup_int[9];
        case 6:
            return Eyeball_count;
        case 7:
            return Lip_Count;
        case 8:
            return Dressup_int[7];
        case 9:
            return Dressup_int[13];
        default:
            return EyeLiner_Count;
    }
}

// Gives the clothing slot that shares a category's tint. The slots must match the Dressup_int
// indices in variantGlobal, or variant and colour would land on different items. 0 means no
// counterpart, and valueChangedCallback tests for it.
int Makeup::mirroredClothing(int category) {
    switch (category) {
        case 5:
            return 9;
        case 8:
            return 7;
        case 9:
            return 13;
        default:
            return 0;
    }
}

std::string Makeup::faceImageName(int category, int variant) {
    // Category 8, variant 3 gives "MV_use_item_8_3.png"; category 2, variant 3 for girl 1 gives
    // "MV_use_item_1_2_3.png".
    if (isSharedAcrossGirls(category))
        return nodes::numbered("MV_use_item_%d_%d.png", category, variant);
    return nodes::numbered("MV_use_item_%d_%d_%d.png", Which_char_Girl, category, variant);
}

std::string Makeup::shownFaceImage(int category, int variant) {
    std::string name = faceImageName(category, variant);
    // Variant 0 is returned without looking for its file, since it is itself the fallback and
    // there is nothing further to fall back to.
    if (variant == 0 || ve::FileUtils::instance().isFileExist(name))
        return name;
    std::string fallback = faceImageName(category, 0);
    VE_LOGW(kLogTag, "no face image %s for variant %d of category %d, showing %s", name.c_str(),
            variant, category, fallback.c_str());
    return fallback;
}

std::string Makeup::thumbImageName(int category, int entry) {
    // Tested before the category because the none picture is the same in every list.
    if (entry == kNoneEntry)
        return kNoneThumb;
    if (hasGirlThumbs(category))
        return nodes::numbered("MV_girl_%d_thumb_item_%d_%d.png", Which_char_Girl, category, entry);
    return nodes::numbered("MV_thumb_item_%d_%d.png", category, entry);
}

// --- Building ---

bool Makeup::init() {
    if (!SceneFrame::init())
        return false;
    registerTouchListener();
    settingPanel_ = SettingPanel::addTo(this, kZSettingPanel, {-320, 570});

    const DesignFactors f = designFactors();
    background_ = ve::Sprite::create(kBackground);
    if (background_) {
        background_->setScale(f.sx, f.sy);
        background_->setPosition(f.at(kCentre));
        addChild(background_);
    }
    if (ve::ParticleSystem* twinkle = ve::ParticleSystem::create(kTwinkleFile)) {
        twinkle->setPosition(f.at(kCentre));
        twinkle->setScale(f.s);
        addChild(twinkle);
    }
    // The order matters: buildPages sets up bar_ before its arrows are added, buildThumbPanel
    // fills lists_ before list 1 is moved into view, and buildEffects makes the highlight before
    // it is placed on a button.
    buildFace();
    buildPages();
    bar_.buildArrows(this);
    buildThumbPanel();
    buildColourPanel();
    buildEffects();

    // Category 1 is current: its list in view, the highlight on its button.
    current_ = 1;
    // Nothing counts as selected even if the face already wears a variant from the globals, so
    // tapping that same thumbnail still applies it and counts towards completion.
    selected_ = 0;
    if (lists_[1])
        lists_[1]->setPosition(kListShown);
    setLayerEnabled();
    placeHighlightOnCurrent();

    // The panels come in: the thumbnails slide, the colour panel grows.
    if (thumbPanel_)
        thumbPanel_->runAction(ve::Sequence::create(
            ve::DelayTime::create(kThumbPanelDelay),
            ve::EaseBackIn::create(ve::MoveTo::create(kThumbPanelSlide, f.at(kThumbPanelTo)))));
    if (colourPanel_)
        colourPanel_->runAction(ve::Sequence::create(
            ve::DelayTime::create(kColourPanelDelay),
            ve::EaseBackIn::create(ve::ScaleTo::create(kColourPanelGrow, f.s))));
    // The first value only positions the knob: the panel stays hidden until it grows.
    if (slider_) {
        // While creating_ is set, valueChangedCallback leaves the panel's scale alone; otherwise
        // this first value would show the panel at full size before its delayed growth.
        creating_ = true;
        slider_->setValue(MakeUpItemColor[current_]);
        creating_ = false;
    }

    // Input stays off for kStartTouchOff seconds. The job has a name so that
    // onExitTransitionDidStart can cancel it if the scene is left sooner.
    set_touch_off();
    scheduleOnce([this](float) { set_touch_on(); }, kStartTouchOff, kTouchOnJob);
    return true;
}

void Makeup::buildFace() {
    const DesignFactors f = designFactors();
    // The sprites are added without a z-order of their own, so the order of the addChild calls is
    // the drawing order: whites, body, then the parts as kFaceOrder lists them.
    faceLayer_ = ve::Layer::create();
    if (!faceLayer_)
        return;
    faceLayer_->setPosition(f.at(kFaceLayerAt));
    addChild(faceLayer_);

    if (ve::Sprite* whites =
            ve::Sprite::create(nodes::numbered("MV_Cha_%d_White_Eye.png", Which_char_Girl))) {
        whites->setScale(f.sx, f.sy);
        whites->setPosition(f.at(kCentre));
        faceLayer_->addChild(whites);
    }
    if (ve::Sprite* body =
            ve::Sprite::create(nodes::numbered("MV_girl_%d_body.png", Which_char_Girl))) {
        body->setScale(f.sx, f.sy);
        body->setPosition(f.at(kCentre));
        faceLayer_->addChild(body);
    }
    for (int category : kFaceOrder) {
        // The variant comes from the globals, so make-up chosen earlier is on the face from the
        // start, with its tint restored below from the stored slider value.
        SpriteWithHue* part =
            SpriteWithHue::create(shownFaceImage(category, variantGlobal(category)));
        // A part that cannot be made is left out of face_; the methods that use the table check
        // for null, so the other categories go on working.
        if (!part)
            continue;
        part->setScale(f.s);
        part->setPosition(f.at(kCentre));
        part->setHue(ComposedGirl::hueOf(MakeUpItemColor[category]));
        faceLayer_->addChild(part);
        face_[category] = part;
    }
}

void Makeup::buildPages() {
    const DesignFactors f = designFactors();
    if (ve::Sprite* backdrop = ve::Sprite::create(kCategoryBackdrop)) {
        // With the anchor at the bottom centre, a y of 0 rests the strip on the lower edge
        // whatever its scaled height.
        backdrop->setAnchorPoint({0.5f, 0});
        backdrop->setScale(f.sx, f.sy);
        backdrop->setPosition(f.at(320, 0));
        addChild(backdrop, kZBackdrop);
    }
    // The buttons keep the container's drawing order: the highlight (z 100) and the
    // completion burst (z 500) draw over them.
    picker::CategoryBarLayout layout;
    layout.categories = kCategories;
    layout.perPage = kPerPage;
    layout.buttonPattern = "MV_panel_button_%d.png";
    layout.buttonAt = [f](int m) { return f.at(kButtonAt[m]); };
    layout.buttonScale = {f.sx, f.sy};
    // Pages stand side by side, page k at k page widths: page 0 at 0, page 2 at twice kPageWidth.
    // slideStep has to be the same width, or a slide would stop between two pages.
    layout.pageAt = [f](int k) { return f.at(kPageWidth * static_cast<float>(k), 0); };
    layout.pageScale = {f.sx, f.sy};
    layout.z = kZPages;
    layout.slideStep = kPageWidth;
    layout.slideScaled = true;
    layout.arrowImage = kArrowImage;
    layout.nextAt = f.at(kNextArrowAt);
    layout.previousAt = f.at(kPreviousArrowAt);
    // Both arrows use one image; the next arrow is its mirrored copy.
    layout.flipNext = true;
    layout.arrowScale = {f.s, f.s};
    layout.arrowGlobalZ = kGlobalZArrows;
    // Runs when a slide ends, which is when a highlight parked by an arrow tap can return to its
    // button.
    layout.arrived = [this] { setLayerEnabled(); };
    bar_.build(this, layout);
}

void Makeup::buildThumbPanel() {
    const DesignFactors f = designFactors();
    thumbPanel_ = ve::Sprite::create(kThumbPanelImage);
    // Without the panel no list is built, so code that uses lists_ or entries_ has to accept null.
    if (!thumbPanel_)
        return;
    thumbPanel_->setScale(f.sx, f.sy);
    // The panel starts at kThumbPanelFrom and init slides it to kThumbPanelTo after a delay.
    thumbPanel_->setPosition(f.at(kThumbPanelFrom));
    addChild(thumbPanel_, kZThumbPanel);
    // Every category's list is built up front; switching later only moves lists between kListShown
    // and kListAway.
    for (int m = 1; m <= kCategories; ++m)
        lists_[m] = buildList(m);
}

ve::ScrollView* Makeup::buildList(int category) {
    const DesignFactors f = designFactors();
    // Entry 1 lowest, the none entry highest, 15 units apart.
    picker::ThumbList spec;
    spec.view = kListView;
    spec.position = kListAtStart;
    spec.scale = f.s;
    spec.first = 1;
    spec.last = kEntries;
    spec.gap = kEntryGap;
    spec.entryScale = {f.sx, f.sy};
    spec.widthEntry = 2;
    spec.widthFactor = 1.5f;
    spec.image = [category](int j) { return thumbImageName(category, j); };
    // The callback records each thumbnail in entries_[category][j], the table chooseFromList
    // searches for the tapped entry.
    return picker::buildThumbList(
        thumbPanel_, spec,
        [this, category](int j, ve::Sprite* entry, ve::Sprite*) { entries_[category][j] = entry; });
}

void Makeup::buildColourPanel() {
    const DesignFactors f = designFactors();
    // Every slider change is routed to valueChangedCallback, whether it comes from the player or
    // from a setValue in this class.
    const picker::TintSlider tint = picker::buildTintSlider(
        this, 0, f.at(kColourPanelAt), [this](ve::ControlSlider* s) { valueChangedCallback(s); });
    colourPanel_ = tint.panel;
    slider_ = tint.slider;
}

void Makeup::buildEffects() {
    const DesignFactors f = designFactors();
    highlight_ = ve::ParticleSystem::create(kHighlightFile);
    if (highlight_) {
        highlight_->setTotalParticles(kHighlightParticles);
        highlight_->setDuration(-1);
        highlight_->setScale(f.s);
        addChild(highlight_, kZHighlight);
    }
    sparkle_ = ve::ParticleSystem::create(kSparkleFile);
    if (sparkle_) {
        sparkle_->setScale(f.s);
        sparkle_->setGlobalZOrder(kGlobalZSparkle);
        // Created stopped and kept for the life of the scene; chooseEntry moves it to the face
        // part and restarts it with resetSystem.
        sparkle_->stopSystem();
        addChild(sparkle_);
    }
    burst_ = ve::ParticleSystem::create(kBurstFile);
    if (burst_) {
        burst_->setScale(f.s);
        burst_->setPosition(f.at(kBurstAt));
        burst_->stopSystem();
        addChild(burst_, kZBurst);
    }
}

// --- Input gate, pages ---

void Makeup::set_touch_on() {
    // The leaving_ test keeps a late call from turning input back on while the scene fades out.
    if (touchListener_ && !leaving_)
        touchListener_->setEnabled(true);
}

void Makeup::set_touch_off() {
    if (touchListener_)
        touchListener_->setEnabled(false);
}

void Makeup::onExitTransitionDidStart() {
    // A scene being left keeps running through the fade: its pending jobs (touches on, the
    // praise cooldown) are dropped here and its input stays off.
    leaving_ = true;
    unschedule(kTouchOnJob);
    unschedule(kSetSoundFlagJob);
    set_touch_off();
    SceneFrame::onExitTransitionDidStart();
}

void Makeup::setLayerEnabled() {
    bar_.showPage();
    // If the player has paged away from the current category, the highlight stays parked. With
    // category 3 current, it returns on the page of 3 and 4 but not on that of 5 and 6.
    if (pageOf(current_) == bar_.page())
        placeHighlightOnCurrent();
}

void Makeup::placeHighlightOnCurrent() {
    ve::Sprite* button = bar_.button(current_);
    if (!highlight_ || !button || !button->getParent())
        return;
    // The button's position is local to its page, while the highlight is a child of this layer, so
    // the point goes through world space. Copying it directly would ignore the page's offset and
    // scale.
    highlight_->setPosition(
        convertToNodeSpace(button->getParent()->convertToWorldSpace(button->getPosition())));
}

// --- Touches ---

void Makeup::onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event*) {
    const ve::Vec2 point = touchPoint(touches);
    if (isInputGuarded())
        return;
    // Remembered for the release: isTapOnList compares the two points to tell a tap from a drag
    // that scrolls the list.
    began_ = point;
    // A non-zero result means an arrow took the touch. The buttons are about to move, so the
    // highlight is parked until setLayerEnabled places it again.
    if (bar_.tapArrow(convertToWorldSpace(point)) != 0 && highlight_)
        highlight_->setPosition(parkingPoint());
}

void Makeup::onTouchesEnded(const std::vector<ve::Touch*>& touches, ve::Event*) {
    const ve::Vec2 point = touchPoint(touches);
    if (isInputGuarded())
        return;
    if (isTapOnList(point))
        chooseFromList(point);
    else
        switchCategory(point);
    // The next release needs a press of its own to count as a tap.
    began_ = ve::Vec2(-1e9f, -1e9f);
    // Runs after every accepted release, not just after a choice, so once all categories are done
    // a later touch repeats the check; its steps must tolerate that.
    checkCompletion();
}

bool Makeup::isTapOnList(const ve::Vec2& point) const {
    ve::ScrollView* list = lists_[current_];
    if (!list || !thumbPanel_ || !picker::isTap(began_, point))
        return false;
    // The list is a child of the thumbnail panel, so its position and the touch are compared in
    // the panel's space.
    const ve::Vec2 inPanel = thumbPanel_->convertToNodeSpace(convertToWorldSpace(point));
    const ve::Size view = list->getViewSize();
    // The view size is in the list's own units and must be scaled to match the panel's: a 100 by
    // 200 view at scale 0.5 covers 50 by 100. Testing this window keeps entries scrolled out of it
    // from being chosen.
    const ve::Rect visible(list->getPosition(), ve::Size(view.width * list->getScaleX(),
                                                         view.height * list->getScaleY()));
    return visible.containsPoint(inPanel);
}

void Makeup::chooseFromList(const ve::Vec2& point) {
    ve::ScrollView* list = lists_[current_];
    // Goes into the scrolled content's space, so the entries' boxes can be tested without
    // correcting for the scroll offset.
    const ve::Vec2 inContent = picker::contentPoint(list, convertToWorldSpace(point));
    for (int j = 1; j <= kEntries; ++j) {
        ve::Sprite* entry = entries_[current_][j];
        // Skipping the selected entry keeps a repeated tap from resetting its tint and replaying
        // the effects. selected_ is 0 after the none entry, which matches no j, so that entry can
        // be tapped again.
        if (j == selected_ || !entry || !entry->getBoundingBox().containsPoint(inContent))
            continue;
        chooseEntry(j);
        return;
    }
}

// Expects entry j of the current list to exist; chooseFromList has checked that.
void Makeup::chooseEntry(int j) {
    const DesignFactors f = designFactors();
    ve::Sprite* entry = entries_[current_][j];
    // An unfinished pulse is dropped so two do not fight over the scale. The new one ends at the
    // absolute scale f.sx, f.sy, so an interrupted thumbnail still returns to its normal size.
    entry->stopAllActions();
    entry->runAction(ve::Sequence::create(ve::ScaleTo::create(kPulse, 0.9f * f.sx, 0.9f * f.sy),
                                          ve::ScaleTo::create(kPulse, f.sx, f.sy)));
    // None puts on variant 0 and leaves applied_ as it was: it does not count as using the
    // category, nor does it take back a category already counted.
    if (j == kNoneEntry) {
        selected_ = 0;
        variantGlobal(current_) = 0;
        setFaceVariant(current_, 0);
    } else {
        selected_ = j;
        variantGlobal(current_) = j;
        if (face_[current_])
            face_[current_]->setVisible(true);
        applied_[current_] = 1;
        GameAudio::playEffect(nodes::numbered("particle %d.mp3", ve::Random::intIn(1, 4)));
        if (sparkle_ && face_[current_] && faceLayer_) {
            // The face part's position is local to faceLayer_, which is offset from this layer,
            // hence the way through world space.
            sparkle_->setPosition(convertToNodeSpace(
                faceLayer_->convertToWorldSpace(face_[current_]->getPosition())));
            sparkle_->resetSystem();
        }
        randomSound();
        setFaceVariant(current_, j);
    }
    // A new choice starts untinted.
    if (slider_)
        slider_->setValue(0);
}

void Makeup::setFaceVariant(int category, int variant) {
    // Changes only the picture. The stored variant and the tint are separate, so the caller must
    // update variantGlobal too, or the next visit would show the old choice.
    if (SpriteWithHue* part = face_[category])
        part->setTexture(shownFaceImage(category, variant));
}

void Makeup::switchCategory(const ve::Vec2& point) {
    for (int i = 1; i <= kCategories; ++i) {
        ve::Sprite* button = bar_.button(i);
        if (i == current_ || !hits(button, point) || !isActiveControl(button))
            continue;
        helper_class::Tap_sound();
        if (ve::Sprite* old = bar_.button(current_))
            old->stopAllActions();
        if (ve::ScrollView* old = lists_[current_])
            old->setPosition(kListAway);
        // Must change before the slider is set below: valueChangedCallback writes to
        // MakeUpItemColor[current_], so with the old number the new category's tint would
        // overwrite the old one's.
        current_ = i;
        // A switch to a button of the page being left mid-slide: the highlight comes back
        // when a slide ends on its page, not at a point the buttons are leaving.
        if (!bar_.isSliding())
            placeHighlightOnCurrent();
        else if (highlight_)
            highlight_->setPosition(parkingPoint());
        if (slider_)
            slider_->setValue(MakeUpItemColor[current_]);
        if (ve::ScrollView* list = lists_[current_]) {
            // Scrolls back to the top end, where the none entry stands, wherever the list was left
            // earlier.
            list->setContentOffsetInDuration(picker::topEnd(list), kListScrollUp);
            list->setPosition(kListShown);
        }
        // selected_ belongs to the list in view; an index kept from the previous category would
        // block the entry with the same number here.
        selected_ = 0;
        return;
    }
}

// --- Slider, praise, completion ---

void Makeup::valueChangedCallback(ve::ControlSlider* sender) {
    if (!sender)
        return;
    const float v = sender->getValue();
    if (colourPanel_ && !creating_)
        colourPanel_->setScale(1.0f);
    // Stored on every change, so the tint survives a category switch and buildFace can restore it
    // later.
    MakeUpItemColor[current_] = v;
    // The 0 from mirroredClothing ends this step for categories without a clothing slot; category
    // 5 at value v, for example, also writes v to DressUpItemColor[9].
    if (const int clothing = mirroredClothing(current_))
        DressUpItemColor[clothing] = v;
    if (SpriteWithHue* part = face_[current_])
        part->setHue(ComposedGirl::hueOf(v));
}

void Makeup::randomSound() {
    if (praiseCooling_)
        return;
    // Set before the voice plays, so quick successive choices stay silent until setSoundFlag
    // clears it after kPraiseCooldown seconds.
    praiseCooling_ = true;
    scheduleOnce([this](float) { setSoundFlag(); }, kPraiseCooldown, kSetSoundFlagJob);
    // The remainder plus one gives a file number from 1 to 10: a draw of 27 picks 8.
    GameAudio::playEffect(
        nodes::numbered("appritation_%d.mp3", static_cast<int>(ve::Random::next() % 10 + 1)));
}

void Makeup::setSoundFlag() {
    praiseCooling_ = false;
}

void Makeup::checkCompletion() {
    // One category without a chosen item ends the check. applied_ is set only in chooseEntry, so
    // variants carried over from the globals do not count.
    for (int m = 1; m <= kCategories; ++m)
        if (!applied_[m])
            return;
    if (settingPanel_)
        settingPanel_->penal_open();
    // The opacity works as the played-once flag: the first completion restarts the burst and
    // lowers it to 254, and later calls skip this block.
    if (background_ && background_->getOpacity() == 255) {
        if (burst_)
            burst_->resetSystem();
        background_->setOpacity(kCompletedOnce);
    }
    // Marks the phase after this one as open; writing the same 1 again on later calls changes
    // nothing.
    saved_keys::saveInt(phases::successorKey(phases::SceneId::Makeup), 1);
}

// --- Look-ups ---

SpriteWithHue* Makeup::getFaceImage(int category) const {
    // The category tables are used from index 1, so 0 is refused along with numbers past the end.
    // Null can also mean that the part's sprite could not be made.
    return category >= 1 && category <= kCategories ? face_[category] : nullptr;
}

ve::Node* Makeup::getPageContainer() const {
    return bar_.container();
}

ve::ScrollView* Makeup::getList(int category) const {
    return category >= 1 && category <= kCategories ? lists_[category] : nullptr;
}

ve::Sprite* Makeup::getEntry(int category, int entry) const {
    if (category < 1 || category > kCategories || entry < 1 || entry > kEntries)
        return nullptr;
    return entries_[category][entry];
}

bool Makeup::isApplied(int category) const {
    // Tells whether an item was chosen, not what the face wears now: it stays true after the none
    // entry is picked.
    return category >= 1 && category <= kCategories && applied_[category] != 0;
}
