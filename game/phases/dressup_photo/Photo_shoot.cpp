// The photo shoot's frame: settings panel, helper, listeners, the first backdrop, back key.
#include "game/phases/dressup_photo/Photo_shoot.h"

#include "engine/scene/Sprite.h"
#include "game/menus/Level_Screen.h"
#include "game/menus/SettingPanel.h"

ve::Scene* Photo_shoot::createScene() {
    return createSceneWith<Photo_shoot>();
}

bool Photo_shoot::init() {
    if (!SceneFrame::init())
        return false;
    settingPanel_ = SettingPanel::addTo(this, kZSettingPanel, {-320, 570});
    initFrameSteps();

    if (ve::Sprite* backdrop = ve::Sprite::create("dressup_use_item_1_1.png")) {
        backdrop->setPosition(designFactors().at(320, 568));
        addChild(backdrop, 0);
    }
    return true;
}

void Photo_shoot::onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event*) {
    if (!isBackKey(code))
        return;
    applyBackKeyRule([] { return Level_Screen::createScene(); });
}
