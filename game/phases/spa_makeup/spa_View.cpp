// The spa scene's frame: background, helper (drawn above everything through its global z), settings
// panel and touch listener. No key handler: the panel takes the back key.
#include "game/phases/spa_makeup/spa_View.h"

#include "engine/scene/Sprite.h"
#include "game/app/GameGlobals.h"
#include "game/menus/SettingPanel.h"
#include "game/services/helper_class.h"

ve::Scene* spa_View::createScene() {
    return createSceneWith<spa_View>();
}

spa_View::~spa_View() {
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

    const DesignFactors f = designFactors();
    if (ve::Sprite* background = ve::Sprite::create(kBackground)) {
        background->setScale(f.sx, f.sy);
        background->setPosition(f.at(320, 568));
        addChild(background);
    }
    return true;
}
