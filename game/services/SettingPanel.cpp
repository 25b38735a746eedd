// The settings panel: folding, the busy rule of the buttons, sound switching, the share capture
// (with the panel and the banner room restored whatever the capture's outcome), and the back key.
#include "game/services/SettingPanel.h"
#include "game/app/Navigation.h"

#include <cstdio>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/Scene.h"
#include "engine/scene/ScreenCapture.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "game/app/Controls.h"
#include "game/app/DesignSpace.h"
#include "game/app/GameGlobals.h"
#include "game/services/CommanBridge.h"
#include "game/services/GameAudio.h"
#include "game/services/SceneFrame.h"
#include "game/services/ShareCapture.h"
#include "game/services/helper_class.h"

namespace {

// Runs the settings panel: a menu button that folds and unfolds three extra buttons for the map,
// the sound and sharing. Taps arrive in settingAction, which drops those on busy buttons or under
// an open popup and passes the rest on by tag. Handlers of the extra buttons disable all three and
// schedule one shared job to enable them again, while open_ records whether the panel is unfolded.
// Sharing hides the panel until afterCaptured brings it back.
constexpr const char* kTag = "SettingPanel";
constexpr const char* kEnablePanelJob = "enablePanel";
constexpr const char* kNavigationJob = "navigationLevel";
constexpr const char* kPulseJob = "level_btn_effect";

constexpr float kBusyDelay = 0.75f;        // a tap on a busy button keeps it busy this long
constexpr float kAfterTapDelay = 0.3f;     // extra buttons re-enabled after one of them is tapped
constexpr float kAfterUnfoldDelay = 0.5f;  // ... and after unfolding
constexpr float kNavigationDelay = 0.5f;
constexpr float kPulseAfterUnfold = 1.0f;
constexpr float kPulseWhenOpen = 0.1f;
constexpr float kSlideStep = 0.1f;  // button i slides for i * 0.1 s
constexpr float kSpacing = 1.2f;    // button widths between unfolded buttons (to the right)
constexpr float kJellyStep = 0.1f;
constexpr float kPulseStep = 0.3f;
constexpr ve::Vec2 kButtonPoint{384, 512};

void tapSound() {
    GameAudio::playEffect(helper_class::kTapSound);
}

}  // namespace

bool SettingPanel::init() {
    // A new panel clears the global flag that SceneFrame's input guard and back-key rule read,
    // even if the rest of init fails.
    isReviewRunning = 0;
    if (!Layer::init())
        return false;

    keyboardListener_ = controls::addKeyReleasedListener(
        this, [this](ve::EventKeyboard::KeyCode code, ve::Event* e) { onKeyReleased(code, e); });

    direction_ = kUnfoldRight;
    open_ = false;

    const DesignFactors f = designFactors();
    for (int i = 0; i < 4; ++i) {
        char file[32];
        // Files count from 1 and indices from 0, so buttons_[0] loads setting_1.png and
        // buttons_[3] loads setting_4.png.
        std::snprintf(file, sizeof file, "setting_%d.png", i + 1);
        ve::MenuItemImage* button = ve::MenuItemImage::create(
            file, file, [this](ve::Ref* sender) { settingAction(sender); });
        if (!button) {
            VE_LOGE(kTag, "button %s could not be made", file);
            return false;
        }
        // settingAction tells the buttons apart by this tag alone.
        button->setTag(kTagMenu + i);
        button->setScale(f.s);
        // All four start at the same point, so the folded buttons lie beneath the menu button.
        button->setPosition(f.at(kButtonPoint));
        if (i > 0) {
            button->setVisible(false);
            button->setEnabled(false);
        }
        buttons_[i] = button;
    }

    // Share first and the menu button last, so the menu button is drawn on top.
    menu_ = ve::Menu::createWithArray({buttons_[kShareButton], buttons_[kSoundButton],
                                       buttons_[kMapButton], buttons_[kMenuButton]});
    if (!menu_) {
        VE_LOGE(kTag, "menu could not be made");
        return false;
    }
    menu_->setPosition(ve::Vec2::ZERO);
    addChild(menu_);

    // The picture follows the music flag alone, the same flag toggleMusicAndSound decides by.
    setSoundImage(isMusicOn != 0);
    disablePanel();
    return true;
}

SettingPanel* SettingPanel::addTo(ve::Node* parent, int z, ve::Vec2 designPoint) {
    SettingPanel* panel = create();
    if (!panel) {
        VE_LOGE(kTag, "settings panel could not be made");
        return nullptr;
    }
    panel->setPosition(designFactors().at(designPoint));
    // With a null parent the panel is returned unattached, and the caller has to add it.
    if (parent)
        parent->addChild(panel, z);
    return panel;
}

ve::MenuItemImage* SettingPanel::getButton(int index) const {
    return index >= 0 && index < 4 ? buttons_[index] : nullptr;
}

void SettingPanel::setSoundImage(bool on) {
    ve::MenuItemImage* button = buttons_[kSoundButton];
    if (!button)
        return;
    const char* file = on ? kSoundOnImage : kSoundOffImage;
    // Both states get the same picture, each through a sprite of its own.
    button->setNormalImage(ve::Sprite::create(file));
    button->setSelectedImage(ve::Sprite::create(file));
}

void SettingPanel::settingAction(ve::Ref* sender) {
    auto* button = dynamic_cast<ve::MenuItemImage*>(sender);
    if (!button)
        return;
    const int tag = button->getTag();

    // A button still squashing or sliding stays busy; the map button pulses for ever after
    // penal_open, so it is exempt.
    if (tag != kTagMap && button->getNumberOfRunningActions() > 0) {
        // The delay itself counts as a running action, so each early tap extends the busy time:
        // taps at 0.2 s and 0.9 s keep the button busy until at least 1.65 s.
        button->runAction(ve::DelayTime::create(kBusyDelay));
        return;
    }
    // Tested after the busy rule, so a tap under an open popup can still lengthen a busy spell.
    if (isPoppupOpen)
        return;

    switch (tag) {
        case kTagMenu:
            onMenuTapped(button);
            break;
        case kTagMap:
            onMapTapped(button);
            break;
        case kTagSound:
            onSoundTapped(button);
            break;
        case kTagShare:
            onShareTapped(button);
            break;
        default:
            break;
    }
}

void SettingPanel::onMenuTapped(ve::MenuItemImage* button) {
    tapSound();
    // The squash survives the fold or unfold that follows, because those stop actions on buttons 1
    // to 3 only.
    jellyEffect(button);
    if (open_) {
        fold();
    } else {
        tapSound();
        unfold();
    }
}

void SettingPanel::onMapTapped(ve::MenuItemImage* button) {
    tapSound();
    // Blocks further taps on the extra buttons for 0.3 s; the scene change follows 0.5 s after the
    // tap.
    disablePanel();
    scheduleEnablePanel(kAfterTapDelay);
    jellyEffect(button);
    scheduleOnce([this](float) { navigationLevel(); }, kNavigationDelay, kNavigationJob);
}

void SettingPanel::onSoundTapped(ve::MenuItemImage* button) {
    jellyEffect(button);
    if (isMusicOn)
        tapSound();  // heard before the effects go quiet; none while they are off
    // The toggle returns the new state, so the picture matches what was just set.
    setSoundImage(GameAudio::toggleMusicAndSound());
    disablePanel();
    scheduleEnablePanel(kAfterTapDelay);
}

void SettingPanel::onShareTapped(ve::MenuItemImage* button) {
    // Only one share at a time: a tap while one is running gets neither sound nor squash.
    if (isShareRunning)
        return;
    tapSound();
    jellyEffect(button);
    disablePanel();
    scheduleEnablePanel(kAfterTapDelay);
    // The first callback prepares the screen for the picture and the second undoes it:
    // afterCaptured puts back the banner scale and the panel's visibility.
    share::captureForSharing(
        this,
        [this] {
            // Out of the picture, and the full view without the banner room.
            setVisible(false);
            if (ve::Scene* scene = ve::Director::getInstance()->getRunningScene())
                scene->setScale(1.0f);
        },
        [this](bool succeeded, const std::string& path) { afterCaptured(succeeded, path); });
}

void SettingPanel::scheduleEnablePanel(float delay) {
    // Keeps a single re-enable pending, so the latest delay decides.
    unschedule(kEnablePanelJob);
    scheduleOnce([this](float) { enablePanel(); }, delay, kEnablePanelJob);
}

void SettingPanel::unfold() {
    open_ = true;
    disablePanel();
    // The longest slide takes 0.3 s, so the buttons have arrived before they accept taps at 0.5 s.
    scheduleEnablePanel(kAfterUnfoldDelay);

    const DesignFactors f = designFactors();
    const ve::Vec2 home = buttons_[kMenuButton]->getPosition();
    for (int i = 1; i <= 3; ++i) {
        ve::MenuItemImage* button = buttons_[i];
        // Drops a fold still in progress, whose closing Hide would otherwise make the button
        // vanish after it had unfolded.
        button->stopAllActions();
        ve::Vec2 target;
        if (direction_ == kUnfoldDown) {
            // Down is measured from the menu button, one button height per step.
            target = {home.x, home.y - i * button->getContentSize().height * f.sy};
        } else {
            const ve::Vec2 from = button->getPosition();
            // Measured from where the button stands, which is the menu button's point once a fold
            // has finished. With buttons 100 wide, sx 1 and a start at x 300, the targets are 420,
            // 540 and 660, reached after 0.1, 0.2 and 0.3 s, so all three move at the same speed.
            target = {from.x + kSpacing * i * button->getContentSize().width * f.sx, from.y};
        }
        button->runAction(
            ve::Sequence::create(ve::Show::create(), ve::MoveTo::create(kSlideStep * i, target)));
    }
}

void SettingPanel::fold() {
    open_ = false;
    disablePanel();
    // Folded buttons take no taps: a re-enable still pending from the unfold must not come.
    unschedule(kEnablePanelJob);

    const ve::Vec2 home = buttons_[kMenuButton]->getPosition();
    for (int i = 1; i <= 3; ++i) {
        ve::MenuItemImage* button = buttons_[i];
        button->stopAllActions();  // also ends the map button's pulse
        // Hide comes last so that the slide home is seen; unfold puts Show first for the same
        // reason.
        button->runAction(
            ve::Sequence::create(ve::MoveTo::create(kSlideStep * i, home), ve::Hide::create()));
    }
}

void SettingPanel::jellyEffect(ve::Node* button) {
    controls::jellyEffect(button, kJellyStep);
}

void SettingPanel::level_btn_effect() {
    ve::MenuItemImage* button = buttons_[kMapButton];
    if (!button)
        return;
    // The resting scale given in init, so each pulse ends at the button's normal size. With s at 1
    // it shrinks to 0.9 and returns to 1, taking 0.6 s.
    const float s = designFactors().s;
    // One pulse at a time: a second penal_open restarts it rather than stacking another.
    button->stopAllActionsByTag(kPulseActionTag);
    ve::Action* pulse = ve::RepeatForever::create(ve::Sequence::create(
        ve::ScaleTo::create(kPulseStep, 0.9f * s), ve::ScaleTo::create(kPulseStep, s)));
    if (!pulse)
        return;
    // The tag lets the next call find and stop this pulse without ending the button's other
    // actions.
    pulse->setTag(kPulseActionTag);
    button->runAction(pulse);
}

void SettingPanel::penal_open() {
    tapSound();
    if (open_) {
        scheduleOnce([this](float) { level_btn_effect(); }, kPulseWhenOpen, kPulseJob);
    } else {
        unfold();
        // Waits until the slide and the re-enable are over. The order is also safe for the pulse:
        // unfold stops the map button's actions at once, and the pulse starts afterwards.
        scheduleOnce([this](float) { level_btn_effect(); }, kPulseAfterUnfold, kPulseJob);
    }
}

void SettingPanel::navigationLevel() {
    // If no map scene can be made, replaceWithFade ignores the null and the present scene stays.
    SceneFrame::replaceWithFade(navigation::createMapScene());
}

void SettingPanel::afterCaptured(bool succeeded, const std::string& path) {
    // Receives failures as well as successes. The two steps after it do not depend on the outcome,
    // so a failed capture still brings the panel and the banner room back.
    share::shareCaptured(succeeded, path, kTag);
    CommanBridge::applyBannerScale(ve::Director::getInstance()->getRunningScene());
    setVisible(true);
}

// Leaves out the menu button, which must stay usable to unfold the panel; enableAll and disableAll
// include it.
void SettingPanel::enablePanel() {
    for (int i = 1; i <= 3; ++i)
        if (buttons_[i])
            buttons_[i]->setEnabled(true);
}

void SettingPanel::disablePanel() {
    for (int i = 1; i <= 3; ++i)
        if (buttons_[i])
            buttons_[i]->setEnabled(false);
}

void SettingPanel::enableAll() {
    for (ve::MenuItemImage* button : buttons_)
        if (button)
            button->setEnabled(true);
}

void SettingPanel::disableAll() {
    for (ve::MenuItemImage* button : buttons_)
        if (button)
            button->setEnabled(false);
}

// Changes visibility only. Neither open_ nor the enabled state follows, so on a folded panel the
// extra buttons become visible but stay disabled.
void SettingPanel::showPanel() {
    for (ve::MenuItemImage* button : buttons_)
        if (button)
            button->setVisible(true);
}

void SettingPanel::hidePanel() {
    for (ve::MenuItemImage* button : buttons_)
        if (button)
            button->setVisible(false);
}

void SettingPanel::onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event*) {
    if (!SceneFrame::isBackKey(code) || isPoppupOpen)
        return;
    // The factory is passed uncalled, so no map scene is built when the key only removes the rate
    // popup.
    SceneFrame::applyBackKeyRule(navigation::createMapScene);
}
