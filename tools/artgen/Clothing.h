// The dress-up catalogue drawn on the shared full figure: one drawing per clothing category and
// variant (category 1 is the backdrop), shaped, coloured and patterned by the variant number.
#pragma once

#include <cairo.h>

namespace artgen {

// Draws clothing category c (1..18), variant v (0 draws nothing but the backdrop's plain room),
// in full-figure coordinates.
// girl is used by category 9 (hair) only. Category 6 is drawn 10 px low: the scenes raise it.
void drawClothing(cairo_t* cr, int category, int variant, int girl);

// The backdrops of category 1 (variant 0 is a plain soft backdrop), 640 x 1136, opaque.
void drawBackdrop(cairo_t* cr, int variant);

// A short name for a category, for thumbnails and buttons.
const char* clothingCategoryLabel(int category);

}  // namespace artgen
