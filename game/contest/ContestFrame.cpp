// The contest scenes' common frame: panel, helper, listeners, back key, timed replacement and the
// clean stop when a scene is left.
#include "game/contest/ContestFrame.h"
#include "game/app/Navigation.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "game/services/SettingPanel.h"

namespace {
// The settings panel's pending fade to the map after its map button was tapped.
constexpr const char* kPanelNavigationJob = "navigationLevel";
}  // namespace

bool ContestFrame::initContestFrame() {
    if (!SceneFrame::init())
        return false;
    settingPanel_ = SettingPanel::addTo(this, kZSettingPanel, kPanelAt);
    initFrameSteps();
    return true;
}

void ContestFrame::onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event*) {
    if (!isBackKey(code))
        return;
    applyBackKeyRule(navigation::createMapScene);
}

void ContestFrame::onExitTransitionDidStart() {
    SceneFrame::onExitTransitionDidStart();
    leaving_ = true;
    // The outgoing scene still runs during the fade; nothing of the show may go on in it.
    cleanup();
}

void ContestFrame::replaceAfter(float delay, SceneFactory next) {
    runAction(ve::Sequence::create(
        ve::DelayTime::create(delay),
        ve::CallFunc::create([this, next = std::move(next)] { replaceNow(next); })));
}

bool ContestFrame::isLeavingForMap() const {
    return settingPanel_ && settingPanel_->isScheduled(kPanelNavigationJob);
}

void ContestFrame::replaceNow(const SceneFactory& next) {
    // The player asked for the map (its fade is half a second away): the show stops here.
    if (leaving_ || !next || isLeavingForMap())
        return;
    // Only the scene the player is on moves the show on.
    ve::Node* scene = getParent();
    if (!scene || scene != ve::Director::getInstance()->getRunningScene())
        return;
    replaceWithFade(next());
}
