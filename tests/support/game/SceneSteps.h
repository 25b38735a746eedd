// Steps every game test folder shares: the running scene's layer of a class, whether a fade is
// still running, and the road from launch to the title screen.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "tests/support/game/GameHarness.h"

namespace vp::test {

// The running scene's layer of class L (null while another scene runs).
template <class L>
L* running(const GameHarness& h) {
    ve::Scene* scene = h.scene();
    if (!scene)
        return nullptr;
    for (ve::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<L*>(child))
            return layer;
    return nullptr;
}

// No transition is running.
inline bool settled() {
    return ve::Director::getInstance()->getRunningTransition() == nullptr;
}

// Launch, then the splash's 2.5 s and the frame that applies the title.
inline void launchToTitle(GameHarness& h) {
    ASSERT_TRUE(h.launch());
    h.advance(2.5f);
    h.frames(1);
}

}  // namespace vp::test
