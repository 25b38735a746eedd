// The contest stage's frame: settings panel, helper, listeners, backdrop and stage, back key.
#include "game/contest/Contest_View.h"

#include "engine/scene/Sprite.h"
#include "game/menus/Level_Screen.h"
#include "game/menus/SettingPanel.h"

ve::Scene* Contest_View::createScene() {
    return createSceneWith<Contest_View>();
}

bool Contest_View::init() {
    if (!SceneFrame::init())
        return false;
    settingPanel_ = SettingPanel::addTo(this, kZSettingPanel, {-320, 570});
    initFrameSteps();

    const DesignFactors f = designFactors();
    if (ve::Sprite* backdrop = ve::Sprite::create("dressup_use_item_1_7.png")) {
        backdrop->setPosition(f.at(320, 568));
        addChild(backdrop, 0);
    }
    if (ve::Sprite* stage = ve::Sprite::create("Context_BG.png")) {
        stage->setPosition(f.at(320, 568));
        addChild(stage, 3);
    }
    return true;
}

void Contest_View::onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event*) {
    if (!isBackKey(code))
        return;
    applyBackKeyRule([] { return Level_Screen::createScene(); });
}
