// The layer: a full-window node that scene content is built in (each screen derives from it).
#pragma once

#include "engine/core/Node.h"

namespace ve {

class Layer : public Node {
public:
    VE_CREATE_FUNC(Layer)
    // Content size = the director's window size; positioned by its bottom-left corner.
    bool init() override;
};

}  // namespace ve
