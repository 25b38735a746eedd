// Every image of the set: dispatches a manifest entry to its drawing (girls, makeup, clothing,
// thumbnails, spa pieces, buttons, panels, scene backdrops, particle textures).
#pragma once

#include <cairo.h>

#include "tools/artgen/Manifest.h"

namespace artgen {

// Draws the image of `entry` onto a cleared surface of the entry's size.
void drawImage(cairo_t* cr, const vp::assets::AssetEntry& entry);

}  // namespace artgen
