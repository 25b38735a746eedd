// The scene: the root of a tree the director runs; full-window content size, scaled and
// rotated around the window's centre.
#pragma once

#include "engine/core/Node.h"

namespace ve {

class Scene : public Node {
public:
    VE_CREATE_FUNC(Scene)
    static Scene* createWithSize(const Size& size);
    // Content size = the director's window size.
    bool init() override;
    bool initWithSize(const Size& size);
};

}  // namespace ve
