// Shared steps of the contest tests: the road from the map into the show, entering a contest
// scene directly, a player's outfit, the store as text, and the scene the player is on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/KeyValueStore.h"
#include "game/app/GameGlobals.h"
#include "game/app/Phases.h"
#include "game/app/SavedKeys.h"
#include "game/menus/Level_Screen.h"
#include "tests/game/menus/MenuSteps.h"

namespace contest_test {

using namespace menus_test;

// Launch to the title with the contest open and the rate request answered (no rate popup
// comes between the scenes).
inline void launchForContest(GameHarness& h) {
    launchToTitle(h);
    saved_keys::saveInt(saved_keys::phaseDone(5), 1, h.store());
    saved_keys::saveInt(saved_keys::kReviewCancel, 1, h.store());
}

// From launch onto the phase map and through its contest piece into the stage: returns when
// the stage has just been built (the map's 0.5 s before the fade is over).
inline void mapToStage(GameHarness& h) {
    launchForContest(h);
    enter(h, [] { return Level_Screen::createScene(); });
    auto* map = running<Level_Screen>(h);
    ASSERT_NE(map, nullptr);
    h.advance(1.0f);
    h.tapNode(map->getPiece(phases::mapPiece(5)));
    h.advance(Level_Screen::kNavigateDelay);
    h.frames(2);
}

// Frame by frame until the running scene's layer is of class L, at most `seconds`; null when
// it does not come. The scene has then run its first frame.
template <class L>
L* waitFor(GameHarness& h, float seconds) {
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i <= frames; ++i) {
        if (L* layer = running<L>(h))
            return layer;
        h.frames(1);
    }
    return nullptr;
}

// Every key of the store with its value, as text.
inline std::vector<std::string> storeText(GameHarness& h) {
    std::vector<std::string> lines;
    for (const auto& e : h.store().entries())
        lines.push_back(e.key + "=" + e.text());
    return lines;
}

// Sounds started since the last clear, in order.
inline std::vector<std::string> sounds() {
    return effectsPlayed();
}

}  // namespace contest_test
