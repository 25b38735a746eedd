// Where an RGBA8 image's pixels show: the bounds of every pixel that is not fully transparent,
// and a rectangle of pixels that are all fully opaque. Found once when a texture gets its
// pixels, so the render queue can skip what an opaque image covers and draw a mostly
// transparent image only where it shows.
#pragma once

#include "engine/render/Image.h"

namespace ve {

// Pixels [x0, x1) x [y0, y1), x right and y down from the image's first row.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : 1LL * (x1 - x0) * (y1 - y0); }
    bool operator==(const PixelRect&) const = default;
};

struct AlphaExtent {
    PixelRect visible;  // every pixel with alpha > 0 lies inside (empty: none has)
    PixelRect opaque;   // every pixel inside has alpha 255 (empty: none found)
};

// Reads the alpha channel: `visible` exactly; `opaque` is the larger of two candidates (the
// longest opaque run of the middle row grown up and down while every row is opaque over it,
// and the same from the middle column grown sideways), so an image opaque everywhere gets
// itself and a frame opaque in its middle gets most of the middle. Cost: one read of the
// transparent margins and of the opaque rectangle found.
AlphaExtent findAlphaExtent(const Image& image);

}  // namespace ve
