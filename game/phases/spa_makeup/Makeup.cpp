// The makeup scene's frame: touch listener, settings panel, background. No key handler: the panel
// takes the back key.
#include "game/phases/spa_makeup/Makeup.h"

#include "engine/scene/Sprite.h"
#include "game/menus/SettingPanel.h"

ve::Scene* Makeup::createScene() {
    return createSceneWith<Makeup>();
}

bool Makeup::init() {
    if (!SceneFrame::init())
        return false;
    registerTouchListener();
    settingPanel_ = SettingPanel::addTo(this, kZSettingPanel, {-320, 570});

    const DesignFactors f = designFactors();
    if (ve::Sprite* background = ve::Sprite::create(kBackground)) {
        background->setScale(f.sx, f.sy);
        background->setPosition(f.at(320, 568));
        addChild(background);
    }
    return true;
}
