// Layer: window-sized node.
#include "engine/scene/Layer.h"

#include "engine/core/Director.h"

namespace ve {

// Reads the window size once, at init; nothing here follows a later change of it.
bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace ve
