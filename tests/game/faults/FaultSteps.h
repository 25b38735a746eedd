// Shared steps of the fault tests: the player's road from launch to the title, the map and a
// phase, and the scene's layer of a class.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/Phases.h"
#include "game/menus/Level_Screen.h"
#include "game/menus/Level_Screen_Girl.h"
#include "tests/support/game/GameHarness.h"
#include "tests/support/game/SceneSteps.h"

namespace faults_test {

using vp::test::GameHarness;
using vp::test::launchToTitle;
using vp::test::running;

// From the title (its buttons live after 3 s): Play, the second girl, the map.
inline Level_Screen* titleToMap(GameHarness& h) {
    h.advance(3.05f);
    h.tapNode(h.findImage("mainscreen_Play_2.png"));
    h.advance(1.6f);
    if (!running<Level_Screen_Girl>(h))
        return nullptr;
    h.tap({341, 549});
    h.advance(1.1f);
    return running<Level_Screen>(h);
}

// From the map: the piece of phase n (1 spa ... 5 contest), and the fade played out.
inline void mapToPhase(GameHarness& h, Level_Screen* map, int phase) {
    if (map)
        h.tapNode(map->getPiece(phases::mapPiece(phase)));
    h.advance(1.1f);
}

inline size_t countCalls(const std::vector<std::string>& calls, const std::string& line) {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), line));
}

// Calls whose method (the line's first word) is `method`.
inline size_t countMethod(const std::vector<std::string>& calls, const std::string& method) {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        return c == method || c.rfind(method + " ", 0) == 0;
    }));
}

}  // namespace faults_test
