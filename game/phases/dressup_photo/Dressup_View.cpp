// The dress-up scene's frame: touch listener, the worn backdrop (clothing category 1), the downward
// settings panel. No key handler: the panel takes the back key.
#include "game/phases/dressup_photo/Dressup_View.h"

#include <cstdio>

#include "game/app/GameGlobals.h"
#include "game/menus/SettingPanel.h"
#include "game/services/SpriteWithHue.h"

ve::Scene* Dressup_View::createScene() {
    return createSceneWith<Dressup_View>();
}

bool Dressup_View::init() {
    if (!SceneFrame::init())
        return false;
    registerTouchListener();

    const DesignFactors f = designFactors();
    char file[48];
    std::snprintf(file, sizeof file, "dressup_use_item_1_%d.png", Dressup_int[1]);
    backdrop_ = SpriteWithHue::create(file);
    if (backdrop_) {
        backdrop_->setScale(f.sx, f.sy);
        backdrop_->setPosition(f.at(320, 568));
        addChild(backdrop_, 0);
    }

    settingPanel_ = SettingPanel::addTo(this, kZPanel, {-335, 570});
    if (settingPanel_)
        settingPanel_->setUnfoldDirection(SettingPanel::kUnfoldDown);
    return true;
}
