// Shared steps of the spa tests: entering the spa as the map does, strokes made of one move event
// per frame, page turns, and each tool worked to its end the way a player drags it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameGlobals.h"
#include "game/menus/Level_Screen.h"
#include "game/phases/spa_makeup/spa_View.h"
#include "tests/game/menus/MenuSteps.h"

namespace spa_test {

using menus_test::running;
using vp::test::GameHarness;

// Launch to the title, the girl chosen, then the spa entered the way the map enters it.
inline spa_View* openSpa(GameHarness& h, int girl = 1) {
    menus_test::launchToTitle(h);
    if (::testing::Test::HasFatalFailure())
        return nullptr;
    Which_char_Girl = girl;
    menus_test::enter(h, [] { return spa_View::createScene(); });
    return running<spa_View>(h);
}

// Press at the first point, one move event per later point with a frame after each; released at
// the last point unless `release` is false.
inline void stroke(GameHarness& h, const std::vector<ve::Vec2>& points, bool release = true) {
    if (points.empty())
        return;
    h.press(points.front());
    h.frames(1);
    for (size_t i = 1; i < points.size(); ++i) {
        h.move(points[i]);
        h.frames(1);
    }
    if (release) {
        h.release(points.back());
        h.frames(1);
    }
}

// The points from `a` to `b` (b included, a not), about `step` units apart.
inline std::vector<ve::Vec2> segment(ve::Vec2 a, ve::Vec2 b, float step = 8) {
    const ve::Vec2 d = b - a;
    const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(d.x, d.y) / step)));
    std::vector<ve::Vec2> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(a + d * (static_cast<float>(i) / static_cast<float>(n)));
    return out;
}

// Holding `n` move events at alternating points a little apart, one per frame (no press, no
// release).
inline void wiggle(GameHarness& h, ve::Vec2 at, int n) {
    for (int i = 0; i < n; ++i) {
        h.move(at + ve::Vec2(i % 2 == 0 ? 3.0f : -3.0f, 0));
        h.frames(1);
    }
}

inline void turnPage(GameHarness& h, bool next = true) {
    h.tap(next ? spa_View::kNextArrowAt : spa_View::kPreviousArrowAt);
    h.advance(0.55f);
}

// A finger point that puts a mask tool's stamp on `target`.
inline ve::Vec2 fingerForStamp(int tool, ve::Vec2 target) {
    return target - spa_View::strokeOffset(tool);
}

// Picks mask tool 1, 3 or 5 at `pickAt` and paints with one stroke over all 25 checkpoints;
// the finger stays down when `release` is false.
inline void paintWholeMask(GameHarness& h, int tool, ve::Vec2 pickAt, bool release = true) {
    std::vector<ve::Vec2> path{pickAt};
    for (int i = 0; i < spa_View::kCheckpointCount; ++i) {
        auto part = segment(path.back(), fingerForStamp(tool, spa_View::checkpointAt(i)), 30);
        path.insert(path.end(), part.begin(), part.end());
    }
    stroke(h, path, release);
}

// A shower picked at its icon and held over the face for `moves` move events.
inline void shower(GameHarness& h, int tool, int moves) {
    h.press(spa_View::iconAt(tool));
    h.frames(1);
    wiggle(h, {400, 560}, moves);
    h.release({400, 560});
    h.frames(1);
}

// 230 moves take a full mask down to 25, one more rinses it off.
inline constexpr int kRinseMoves = 231;

// The brow tool held under a brow until it has plucked it bare (one pluck per 0.4 s).
inline void pluckBrow(GameHarness& h, ve::Vec2 brow, float seconds) {
    const ve::Vec2 finger = brow + ve::Vec2(100, -55);
    h.move(finger);
    h.frames(1);
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        h.move(finger + ve::Vec2(i % 2 == 0 ? 2.0f : -2.0f, 0));
        h.frames(1);
    }
}

// Where the pimple tool's finger goes to take the pimple at `pimple`.
inline ve::Vec2 fingerForPimple(ve::Vec2 pimple) {
    return pimple + ve::Vec2(25, -125);
}

// A panel slice dragged to a point near eye target `eye` and let go.
inline void dragSlice(GameHarness& h, int which, ve::Vec2 to) {
    std::vector<ve::Vec2> path{spa_View::kSlicePlaces[which]};
    auto part = segment(path.back(), to, 12);
    path.insert(path.end(), part.begin(), part.end());
    stroke(h, path);
}

// On page 3: the brow tool picked and held under each brow until both are bare, then let go.
inline void pluckBothBrows(GameHarness& h, spa_View* spa) {
    h.press(spa_View::iconAt(7));
    h.frames(1);
    pluckBrow(h, spa->getBrow(0)->getPosition(), 11.0f);
    pluckBrow(h, spa->getBrow(1)->getPosition(), 11.0f);
    h.release({0, 0});
    h.frames(1);
}

// On page 3: the pimple tool picked and taken over the seven pimples in one stroke.
inline void takeAllPimples(GameHarness& h) {
    std::vector<ve::Vec2> pimplePath{spa_View::iconAt(8)};
    for (int i = 0; i < spa_View::kPimpleCount; ++i) {
        auto part = segment(pimplePath.back(), fingerForPimple(spa_View::pimpleAt(i)), 4);
        pimplePath.insert(pimplePath.end(), part.begin(), part.end());
    }
    stroke(h, pimplePath);
}

// On page 4: the steamer picked and held over the drops until they are gone.
inline void steamTheDropsAway(GameHarness& h) {
    h.press(spa_View::iconAt(10));
    h.frames(1);
    wiggle(h, {334, 410}, kRinseMoves);
    h.release({334, 410});
    h.frames(1);
}

// From page 0, the nine tools of pages 1 to 4 worked to their ends (masks 2 and 3 and their
// showers, the brows, the pimples, the steamer, the slices and the clock run out), then back to
// page 0, where mask 1 and shower 2 are all that is left.
inline void workPagesOneToFour(GameHarness& h, spa_View* spa) {
    turnPage(h);
    paintWholeMask(h, 3, {225, 254});
    shower(h, 4, kRinseMoves);
    turnPage(h);
    paintWholeMask(h, 5, spa_View::iconAt(5));
    shower(h, 6, kRinseMoves);
    turnPage(h);
    pluckBothBrows(h, spa);
    takeAllPimples(h);
    turnPage(h);
    steamTheDropsAway(h);
    dragSlice(h, 0, spa_View::kEyeA + ve::Vec2(5, 5));
    dragSlice(h, 1, spa_View::kEyeB + ve::Vec2(5, 5));
    h.advance(spa_View::kClockSeconds + 0.1f);
    for (int i = 0; i < 4; ++i)
        turnPage(h, false);
}

}  // namespace spa_test
