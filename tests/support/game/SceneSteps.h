// Steps every game test folder shares: the running scene's layer of a class, whether a fade is
// still running, the road from launch to the title screen, and the release-distance table of the
// pickers' tap rule.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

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

// A release `dy` units below its press (above when negative), the finger getting there in five
// frames: a release within 10 units of its press chooses, a farther one is a scroll.
struct Slip {
    const char* name;
    float dy;
    bool chooses;
};

inline void PrintTo(const Slip& c, std::ostream* os) {
    *os << c.name;
}

inline std::vector<Slip> slipDistances() {
    return {{"Still", 0, true},
            {"NineUnits", 9, true},
            {"TenUnits", 10, false},
            {"AScrollOfEighty", -80, false},
            {"AScrollOfTwoHundred", 200, false}};
}

inline std::string slipName(const testing::TestParamInfo<Slip>& info) {
    return info.param.name;
}

inline void slip(GameHarness& h, ve::Vec2 at, float dy) {
    h.press(at);
    for (int i = 1; i <= 5; ++i) {
        h.move(at + ve::Vec2(0, dy * static_cast<float>(i) / 5));
        h.frames(1);
    }
    h.release(at + ve::Vec2(0, dy));
}

}  // namespace vp::test
