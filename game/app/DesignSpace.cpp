// The design factors of a screen size.
#include "game/app/DesignSpace.h"

#include "game/app/GameGlobals.h"

// Orientation picks the base size; a square screen counts as landscape, so 1136 x 1136 gives sx 1,
// sy 1.775, s 1.3875.
DesignFactors designFactorsFor(const ve::Size& screen) {
    DesignFactors f;
    f.portrait = screen.width < screen.height;
    f.sx = screen.width / (f.portrait ? 640.0f : 1136.0f);
    f.sy = screen.height / (f.portrait ? 1136.0f : 640.0f);
    f.s = (f.sx + f.sy) / 2;
    return f;
}

DesignFactors designFactors() {
    return designFactorsFor(screenSize);
}
