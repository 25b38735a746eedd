// The design coordinates every scene lays out in: a portrait 640 x 1136 space (origin
// bottom-left) placed through the factors sx, sy and the uniform s of the shared screenSize,
// with the landscape branch for a screenSize wider than high.
#pragma once

#include "engine/base/Geometry.h"

struct DesignFactors {
    bool portrait = true;
    float sx = 1;  // screen width / (640 portrait, 1136 landscape)
    float sy = 1;  // screen height / (1136 portrait, 640 landscape)
    float s = 1;   // (sx + sy) / 2, the uniform scale

    // A design point placed on the screen: (x * sx, y * sy).
    ve::Vec2 at(float x, float y) const { return {x * sx, y * sy}; }
    ve::Vec2 at(const ve::Vec2& p) const { return at(p.x, p.y); }
};

// The factors of a given screen size (both branches).
DesignFactors designFactorsFor(const ve::Size& screen);
// The factors of the shared screenSize now.
DesignFactors designFactors();
