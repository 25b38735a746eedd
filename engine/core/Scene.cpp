// Scene: window-sized root node.
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace ve {

// Builds a scene through one sizing path: init() passes the director's window size to
// initWithSize(), which createWithSize() reaches with a size of the caller's choice.
Scene* Scene::createWithSize(const Size& size) {
    return makeAutoreleased<Scene>([&](Scene& s) { return s.initWithSize(size); });
}

bool Scene::init() {
    return initWithSize(Director::getInstance()->getWinSize());
}

bool Scene::initWithSize(const Size& size) {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(size);
    return true;
}

}  // namespace ve
