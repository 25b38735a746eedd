// The splash: one full-width picture, the ad plug-in start and the switch to the title screen.
#include "game/menus/SplashScreen.h"

#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "game/app/DesignSpace.h"
#include "game/app/GameGlobals.h"
#include "game/menus/Main_Scrren.h"
#include "game/services/CommanBridge.h"
#include "game/services/SceneFrame.h"

ve::Scene* SplashScreen::createScene() {
    return SceneFrame::createSceneWith<SplashScreen>();
}

bool SplashScreen::init() {
    if (!Layer::init())
        return false;

    if (ve::Sprite* picture = ve::Sprite::create(kPicture)) {
        // Fills the design width whatever the picture's own width; a little taller than high.
        const float width = picture->getContentSize().width;
        picture->setScale(width > 0 ? screenSize.width / width : 1.0f, 1.05f);
        picture->setPosition(designFactors().at(320, 568));
        addChild(picture);
    }

    scheduleOnce([this](float) { gotoHome(); }, kShowSeconds, "gotoHome");
    return true;
}

void SplashScreen::gotoHome() {
    CommanBridge* bridge = CommanBridge::getInstance();
    bridge->initAdPlugin();
    bridge->loadAdPlugin();
    ve::Director::getInstance()->replaceScene(Main_Scrren::createScene());
}
