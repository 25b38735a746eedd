// The way from one scene to another without naming its class: the composition root makes the
// scene of an id (game/root/SceneRoutes.cpp), so a scene below it can open the map, a phase or
// the contest through the table of phases::SceneId.
#pragma once

#include "game/app/Phases.h"

namespace ve {
class Scene;
}

namespace navigation {

// A new scene of `id`, or null when it cannot be made.
ve::Scene* createScene(phases::SceneId id);

// The phase map, the scene every phase and the contest go back to.
inline ve::Scene* createMapScene() {
    return createScene(phases::SceneId::Map);
}

}  // namespace navigation
