// The title screen: content, entry flights, idle pulse, the four buttons and the back key.
#include "game/menus/Main_Scrren.h"

#include <cstdio>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Application.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSnow.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/app/GameGlobals.h"
#include "game/menus/Level_Screen_Girl.h"
#include "game/services/CommanBridge.h"
#include "game/services/GameAudio.h"
#include "game/services/helper_class.h"
#include "vp_settings.h"

namespace {

// Job names are shared between callers on purpose of timing: scheduling under a pending name
// replaces its time, as Go_Effect does with the link job.
constexpr const char* kTouchTrueJob = "touch_true";
constexpr const char* kGoEffectJob = "Go_Effect";
constexpr const char* kOpenLinkJob = "openLink";

constexpr float kFlightSeconds = 1.0f;
constexpr float kPressStep = 0.2f;
// As long as the press pulse, which is two steps of 0.2 s.
constexpr float kSoundBusy = 0.4f;
constexpr float kMoreBusy = 1.0f;
constexpr float kTitleBusy = 2.0f;
constexpr float kPlayLeave = 1.0f;
constexpr float kMoreEffect = 0.2f;
// Must stay above kMoreEffect: Go_Effect has to run while the link job is still pending. If the
// link fired first, Go_Effect would schedule it afresh and the page would be opened twice.
constexpr float kMoreLink = 0.4f;
constexpr float kLinkAfterEffect = 1.0f;
constexpr float kBlinkBase = 1.5f;
constexpr float kBlinkOpen = 0.75f;

}  // namespace

ve::Scene* Main_Scrren::createScene() {
    return createSceneWith<Main_Scrren>();
}

Main_Scrren::~Main_Scrren() {
    // The global is cleared only while it still points at this screen's helper. A pointer that
    // another screen has stored since then is left alone.
    if (help_main_2 == helper_)
        help_main_2 = nullptr;
}

bool Main_Scrren::init() {
    if (!SceneFrame::init())
        return false;
    // A new play-through's makeup (the eyeliner, the worn items and the tints stay).
    clearMakeupCounters();
    startFrameAndMusic();
    addBackground();
    addEyeBlinks();
    addFlyingButtons();
    addShine();
    // addFlyingButtons creates the switch with the "on" picture, so the real state is put on it
    // here, after the sprite exists.
    if (sound_)
        sound_->setTexture(isMusicOn ? kSoundOnImage : kSoundOffImage);
    // Idle effect after 1 s; every button dead for the first 3 s.
    scheduleOnce([this](float) { first_effect(); }, 1.0f, "first_effect");
    // The dead time matches the flights: the last two buttons start after 2.0 s and fly for 1.0 s,
    // so they arrive at 3.0 s. Change the delays in addFlyingButtons and this constant together.
    scheduleOnce([this](float) { touch_true(); }, kButtonsDeadSeconds, kTouchTrueJob);
    busy_ = true;
    return true;
}

void Main_Scrren::startFrameAndMusic() {
    // The music plays silently while music is off, so the switch only changes its volume.
    help_main_2 = addEffectsHelper();
    ve::AudioEngine::getInstance().playBackgroundMusic(kMusic, true);
    registerTouchListener();
    scheduleEnableKeypad();
    registerKeyboardListener();
}

void Main_Scrren::addBackground() {
    const DesignFactors f = designFactors();
    if (ve::Sprite* background = ve::Sprite::create("mainscreen_Background_2.png")) {
        background->setScale(f.sx, f.sy);
        background->setPosition(f.at(320, 568));
        addChild(background);
    }
    if (ve::ParticleSnow* snow = ve::ParticleSnow::create()) {
        // The emitter stands at y 1200, above the centre-568 backdrop's top edge at about 1136, so
        // flakes drift in from outside the picture.
        snow->setPosition(f.at(320, 1200));
        snow->setScale(f.s);
        snow->setSpeed(50);
        addChild(snow);
    }
    if (ve::Sprite* girls = ve::Sprite::create("MS_char_1.png")) {
        girls->setPosition(f.at(320, 568));
        girls->setScale(1.0f);
        addChild(girls, 3);
    }
}

void Main_Scrren::addEyeBlinks() {
    // Each waits 1.5 s plus its own random part, opens for 0.75 s, for ever.
    const DesignFactors f = designFactors();
    const ve::Vec2 blinkAt[3] = {{131, 762}, {314, 755}, {496, 751}};
    for (int n = 1; n <= 3; ++n) {
        char file[32];
        std::snprintf(file, sizeof file, "MS_Char_%d_EB.png", n);
        ve::Sprite* blink = ve::Sprite::create(file);
        if (!blink)
            continue;
        // Hidden at once because the sequence begins with its wait; otherwise the picture would be
        // seen during the whole first wait.
        blink->setVisible(false);
        addChild(blink, 3);
        // The random part is drawn once, when the action is built, so each picture keeps its own
        // steady period. A draw of 0.4 gives 1.9 s hidden and 0.75 s shown, a round of 2.65 s, and
        // different draws keep the three out of step.
        blink->runAction(ve::RepeatForever::create(ve::Sequence::create(
            ve::DelayTime::create(kBlinkBase + ve::Random::real01()), ve::Show::create(),
            ve::DelayTime::create(kBlinkOpen), ve::Hide::create())));
        blink->setPosition(f.at(blinkAt[n - 1]));
    }
}

// The title comes from above, play from below, sound from the right and more from the left. With
// delays of 1.0, 1.5, 2.0 and 2.0 s and one second of flight they land at 2.0, 2.5, 3.0 and 3.0 s.
// A sprite that cannot be made is skipped, so its member stays null.
void Main_Scrren::addFlyingButtons() {
    const DesignFactors f = designFactors();
    title_ = ve::Sprite::create("mainscreen_title_2.png");
    if (title_) {
        title_->setScale(f.sx, f.sy);
        addFlight(title_, 15, {331, 1300}, 1.0f, {331, 978});
    }
    play_ = ve::Sprite::create("mainscreen_Play_2.png");
    if (play_) {
        play_->setScale(f.s);
        addFlight(play_, 15, {329, -250}, 1.5f, {329, 380});
    }
    sound_ = ve::Sprite::create(kSoundOnImage);
    if (sound_) {
        sound_->setScale(f.s);
        addFlight(sound_, 12, {900, 260}, 2.0f, {477, 260});
    }
    more_ = ve::Sprite::create("mainscreen_More_2.png");
    if (more_) {
        more_->setScale(f.s);
        addFlight(more_, 12, {-250, 263}, 2.0f, {178, 263});
    }
}

void Main_Scrren::addShine() {
    // Over everything, stopped until play is tapped.
    const DesignFactors f = designFactors();
    shine_ = ve::ParticleSystem::create("bgshine.plist");
    if (!shine_)
        return;
    shine_->setGlobalZOrder(100);
    shine_->setPosition(f.at(365, 555));
    shine_->setScale(f.s);
    addChild(shine_, 100);
    // Stopped here and started by resetSystem in the play branch, which first moves it to the play
    // button.
    shine_->stopSystem();
}

void Main_Scrren::addFlight(ve::Node* node, int z, ve::Vec2 start, float delay, ve::Vec2 end) {
    const DesignFactors f = designFactors();
    // The start position is set before the delay runs, so the node waits off the screen. The
    // easing pulls back slightly at first and overshoots the end before settling.
    node->setPosition(f.at(start));
    addChild(node, z);
    node->runAction(ve::Sequence::create(
        ve::DelayTime::create(delay),
        ve::EaseBackInOut::create(ve::MoveTo::create(kFlightSeconds, f.at(end)))));
}

void Main_Scrren::touch_true() {
    busy_ = false;
}

void Main_Scrren::first_effect() {
    GameAudio::playEffect(kTitleSound);
    const float s = designFactors().s;
    // A round is the delay plus 0.5 s down, 0.5 s up and 2.0 s of rest: 4.0 s for title and play,
    // 4.5 s for sound and 5.0 s for more, so the pulses drift apart. Scaling does not disturb the
    // flights, which change the position.
    auto idle = [s](ve::Node* node, float delay) {
        if (!node)
            return;
        node->runAction(ve::RepeatForever::create(
            ve::Sequence::create(ve::DelayTime::create(delay), ve::ScaleTo::create(0.5f, 0.9f * s),
                                 ve::ScaleTo::create(0.5f, s), ve::DelayTime::create(2.0f))));
    };
    idle(title_, 1.0f);
    idle(play_, 1.0f);
    idle(sound_, 1.5f);
    idle(more_, 2.0f);
}

void Main_Scrren::pressFeedback(ve::Node* button) {
    const float s = designFactors().s;
    button->runAction(ve::Sequence::create(ve::ScaleTo::create(kPressStep, 0.9f * s),
                                           ve::ScaleTo::create(kPressStep, s)));
}

void Main_Scrren::Go_Effect() {
    // The tap handler sets action_ before it schedules this job, since both buttons share the one
    // job and are told apart here.
    if (action_ == kPlay) {
        replaceWithFade(Level_Screen_Girl::createScene());
    } else if (action_ == kMore) {
        // "openLink" is still pending from the tap: this re-times it (1.2 s after the tap).
        scheduleOnce([this](float) { openLink(); }, kLinkAfterEffect, kOpenLinkJob);
    }
}

void Main_Scrren::openLink() {
    ve::Application* app = ve::Application::getInstance();
    // A missing application and a refused address end the same way: a log line, with the title
    // screen left as it was.
    if (!app || !app->openURL(vp::settings::kMoreGamesPage)) {
        VE_LOGW("Main_Scrren", "the store page %s did not open", vp::settings::kMoreGamesPage);
    }
}

void Main_Scrren::onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event*) {
    const ve::Vec2 point = touchPoint(touches);
    if (isPopupLayerOpen())
        return;
    // The busy flag and the hit are tested together, and the branches below form one chain, so a
    // touch starts at most one button, in the order sound, play, more, title.
    auto answers = [&](ve::Node* button) { return !busy_ && hits(button, point); };

    if (answers(sound_)) {
        busy_ = true;
        // Comes before the toggle further down, so the tap sound is requested under the setting
        // that is being left.
        GameAudio::playEffect(helper_class::kTapSound);
        scheduleOnce([this](float) { touch_true(); }, kSoundBusy, kTouchTrueJob);
        pressFeedback(sound_);
        // Music and sound effects always switch together here.
        sound_->setTexture(GameAudio::toggleMusicAndSound() ? kSoundOnImage : kSoundOffImage);
    } else if (answers(play_)) {
        // No touch_true can still be pending: a tap gets through only after the last one has
        // cleared the flag. So the buttons stay dead for the 1 s until Go_Effect leaves.
        busy_ = true;  // for good: the scene is about to be left
        action_ = kPlay;
        GameAudio::playEffect(helper_class::kSparkleSound);
        if (shine_) {
            shine_->setPosition(play_->getPosition());
            shine_->resetSystem();
        }
        if (helper_)
            helper_->parti_main(play_->getPosition(), 0);
        scheduleOnce([this](float) { Go_Effect(); }, kPlayLeave, kGoEffectJob);
        pressFeedback(play_);
    } else if (answers(more_)) {
        action_ = kMore;
        busy_ = true;
        scheduleOnce([this](float) { touch_true(); }, kMoreBusy, kTouchTrueJob);
        scheduleOnce([this](float) { Go_Effect(); }, kMoreEffect, kGoEffectJob);
        GameAudio::playEffect(helper_class::kTapSound);
        scheduleOnce([this](float) { openLink(); }, kMoreLink, kOpenLinkJob);
        pressFeedback(more_);
    } else if (answers(title_)) {
        busy_ = true;
        scheduleOnce([this](float) { touch_true(); }, kTitleBusy, kTouchTrueJob);
        GameAudio::playEffect(kTitleSound);
        pressFeedback(title_);
    }
}

void Main_Scrren::onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event*) {
    // While the rate popup is showing, the back key must not bring up the exit dialog as well.
    if (!isBackKey(code) || isReviewRunning)
        return;
    CommanBridge::getInstance()->showExitDialog();
    // Presses within the next second are ignored.
    if (keyboardListener_)
        keyboardListener_->setEnabled(false);
    scheduleEnableKeypad();
}
