// Which class is the scene of each phases::SceneId: the one place that names every scene.
#include "game/app/Navigation.h"
#include "game/contest/Contest_View.h"
#include "game/contest/Judge_View.h"
#include "game/contest/Result_View.h"
#include "game/contest/Vote_One.h"
#include "game/menus/Level_Screen.h"
#include "game/menus/Level_Screen_Girl.h"
#include "game/menus/Main_Scrren.h"
#include "game/menus/SplashScreen.h"
#include "game/phases/dressup_photo/Dressup_View.h"
#include "game/phases/dressup_photo/Photo_shoot.h"
#include "game/phases/spa_makeup/Makeup.h"
#include "game/phases/spa_makeup/spa_View.h"

namespace navigation {

// Turns a scene id into a scene by calling the static createScene of the matching class. It keeps
// no state and does not touch the director, so putting the result on screen is left to the caller.
ve::Scene* createScene(phases::SceneId id) {
    using phases::SceneId;
    // There is no default label, so a compiler that warns about unhandled enum values can point at
    // an id added without a case.
    switch (id) {
        case SceneId::Splash:
            return SplashScreen::createScene();
        case SceneId::Title:
            return Main_Scrren::createScene();
        case SceneId::GirlSelection:
            return Level_Screen_Girl::createScene();
        case SceneId::Map:
            return Level_Screen::createScene();
        case SceneId::Spa:
            return spa_View::createScene();
        case SceneId::Makeup:
            return Makeup::createScene();
        case SceneId::Dressup:
            return Dressup_View::createScene();
        case SceneId::PhotoShoot:
            return Photo_shoot::createScene();
        case SceneId::Contest:
            return Contest_View::createScene();
        case SceneId::Judge:
            return Judge_View::createScene();
        case SceneId::Vote:
            return Vote_One::createScene();
        case SceneId::JudgeSecond:
            return Judge_View_2::createScene();
        case SceneId::Result:
            return Result_View::createScene();
    }
    // Reached only when the id equals none of the cases, such as an out-of-range integer cast to
    // SceneId; the caller then gets null.
    return nullptr;
}

}  // namespace navigation
