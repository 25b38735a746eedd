// The girl selection: layout, the arrows and their gate, the choice, home and back.
#include "game/menus/Level_Screen_Girl.h"

#include <cstdio>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameGlobals.h"
#include "game/menus/Level_Screen.h"
#include "game/menus/Main_Scrren.h"
#include "game/services/helper_class.h"

namespace {
// The arrows carry their state in their opacity: the touch handler asks isActiveControl before it
// moves current_, and the two ends of the range are marked by dimming.
constexpr uint8_t kEnabled = 255;
constexpr uint8_t kDimmed = 150;
}  // namespace

ve::Scene* Level_Screen_Girl::createScene() {
    return createSceneWith<Level_Screen_Girl>();
}

Level_Screen_Girl::~Level_Screen_Girl() {
    // help_Level is a global. Clearing it only while it still holds this scene's helper leaves a
    // pointer set by a newer scene untouched.
    if (help_Level == helper_)
        help_Level = nullptr;
}

bool Level_Screen_Girl::init() {
    if (!SceneFrame::init())
        return false;
    clearLastChoice();
    help_Level = addEffectsHelper();
    registerTouchListener();
    scheduleEnableKeypad();
    registerKeyboardListener();

    const DesignFactors f = designFactors();
    background_ = ve::Sprite::create("Selection_Bg.png");
    if (background_) {
        background_->setScale(f.sx, f.sy);
        background_->setPosition(f.at(320, 568));
        addChild(background_);
    }
    addGirls();
    addButtons();

    // The first frame takes no touch: the background holds an action until then.
    if (background_) {
        // Clearing first leaves exactly one action on the background. The zero-length delay
        // finishes at the first action update, and the count that onTouchesBegan reads then falls
        // to 0.
        background_->stopAllActions();
        background_->runAction(ve::DelayTime::create(0));
    }
    return true;
}

void Level_Screen_Girl::clearLastChoice() {
    // The last girl's makeup and worn items go (not her eyeliner, not entry 0, not the tints).
    current_ = 1;
    // current_ goes back to 1 together with the counters, matching the girl that addGirls puts in
    // the middle and the dimmed previous arrow.
    clearMakeupCounters();
    for (int i = 1; i <= 19; ++i)
        Dressup_int[i] = 0;
}

void Level_Screen_Girl::addGirls() {
    // Each with her stage and wheel behind her; girl 1 in the middle, the others waiting off
    // screen to the right (640 unscaled).
    const DesignFactors f = designFactors();
    for (int n = 1; n <= kGirls; ++n) {
        char file[32];
        std::snprintf(file, sizeof file, "Selection_Char_%d.png", n);
        ve::Sprite* girl = ve::Sprite::create(file);
        if (!girl)
            continue;
        // Girls 2 to 5 all wait at the same spot, the middle plus 640. They can share it because
        // slide brings in one at a time.
        ve::Vec2 at = f.at(341, 549);
        if (n > 1)
            at.x += 640;
        girl->setPosition(at);
        addChild(girl);
        // The stage and wheel are placed in the girl's own coordinates, measured from her image
        // size. As her children they travel with her when slide moves her.
        const ve::Size size = girl->getContentSize();
        if (ve::Sprite* stage = ve::Sprite::create("Selection_stage.png")) {
            stage->setPosition(size.width * 0.5f, 25 * f.sy);
            girl->addChild(stage, -1);
        }
        if (ve::Sprite* wheel = ve::Sprite::create("Selection_wheel.png")) {
            wheel->setPosition(size.width * 0.5f, size.height * 0.5f);
            girl->addChild(wheel, -1);
        }
        // A girl whose image is missing keeps a null slot, which slide and the choice both check
        // for.
        girls_[n - 1] = girl;
    }
}

void Level_Screen_Girl::addButtons() {
    // The arrows (previous dimmed: girl 1 is first) and home.
    const DesignFactors f = designFactors();
    next_ = ve::Sprite::create("Dressup_Next.png");
    if (next_) {
        next_->setPosition(f.at(574, 617));
        next_->setOpacity(kEnabled);
        addChild(next_, kZButtons);
    }
    previous_ = ve::Sprite::create("Level_previous.png");
    if (previous_) {
        previous_->setPosition(f.at(58, 617));
        // Must agree with current_ being 1. A bright arrow here would let a tap take current_ down
        // to 0, outside the range of girls.
        previous_->setOpacity(kDimmed);
        addChild(previous_, kZButtons);
    }
    home_ = ve::Sprite::create("setting_Home.png");
    if (home_) {
        home_->setPosition(f.at(64, 1075));
        addChild(home_, kZButtons);
    }
}

// The outgoing girl goes to x -250 whichever arrow was tapped. Girls not yet seen therefore enter
// from the right, and a girl already seen comes back from the left.
void Level_Screen_Girl::slide(int outgoing, int incoming) {
    const DesignFactors f = designFactors();
    auto move = [](ve::Sprite* girl, ve::Vec2 to) {
        if (!girl)
            return;
        // Drops a move that is still running, so two moves never pull the same girl to different
        // places.
        girl->stopAllActions();
        girl->runAction(ve::EaseBackInOut::create(ve::MoveTo::create(kSlideSeconds, to)));
    };
    move(getGirl(outgoing), f.at(-250, 549));
    move(getGirl(incoming), f.at(341, 549));
}

void Level_Screen_Girl::onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event*) {
    const ve::Vec2 point = touchPoint(touches);
    // RatePopup::init sets this flag to 1, so a tap meant for the popup does not also work the
    // screen below it.
    if (isReviewRunning)
        return;
    // With no background image there is no first-frame gate, and taps count at once.
    if (background_ && background_->getNumberOfRunningActions() > 0)
        return;

    if (hits(home_, point)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(home_);
        leaveAfterPulse([] { return Main_Scrren::createScene(); });
        return;
    }
    if (hits(next_, point) && isActiveControl(next_)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(next_);
        // The index moves first and slide gets both numbers: from girl 2, current_ becomes 3 and
        // the call is slide(2, 3).
        ++current_;
        slide(current_ - 1, current_);
        // Reaching girl 5 only dims next, since previous was already lit on the step to girl 2.
        // Every other step lights previous again, which changes nothing if it is lit.
        if (current_ == kGirls) {
            next_->setOpacity(kDimmed);
        } else if (previous_) {
            previous_->setOpacity(kEnabled);
        }
        setToucheOff(kSlideSeconds);
        return;
    }
    if (hits(previous_, point) && isActiveControl(previous_)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(previous_);
        --current_;
        slide(current_ + 1, current_);
        // The mirror of the next arrow: only the step to girl 1 dims previous, and the other steps
        // light next, which matters when coming back from girl 5.
        if (current_ == 1) {
            previous_->setOpacity(kDimmed);
        } else if (next_) {
            next_->setOpacity(kEnabled);
        }
        setToucheOff(kSlideSeconds);
        return;
    }

    const DesignFactors f = designFactors();
    // A fixed area, not the girl's outline: design x 181 to 521 and y 100 to 800. It is tested
    // last, so home and the arrows come first.
    const ve::Rect choosing(f.at(181, 100), ve::Size(340 * f.sx, 700 * f.sy));
    if (choosing.containsPoint(point)) {
        Which_char_Girl = current_;
        setToucheOff(kChooseSeconds);
        if (ve::Sprite* girl = getGirl(current_)) {
            helper_class::Scale_in_out_once(girl);
            if (helper_)
                helper_->parti_main(girl->getPosition(), 0);
        }
        // Scheduled outside the sprite check, so the choice still leads to the map when the girl's
        // image is missing. Which_char_Girl is already set by then.
        scheduleOnce([this](float) { Navigate_Map(); }, kChooseSeconds, "Navigate_Map");
    }
}

void Level_Screen_Girl::Navigate_Map() {
    replaceWithFade(Level_Screen::createScene());
}

void Level_Screen_Girl::onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event*) {
    // The rate popup is not removed here: the key is simply ignored while it shows.
    if (!isBackKey(code) || isReviewRunning)
        return;
    // Leaves at once, while the home button plays its pulse first.
    replaceWithFade(Main_Scrren::createScene());
}
