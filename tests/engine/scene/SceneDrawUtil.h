// Helpers of the scene drawing tests: patterned test images written as PNG assets, pixel probes
// in world coordinates, and the comparison of a frame with its golden image (within a small
// tolerance, so another GL driver's edge pixels do not fail it).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Color.h"
#include "engine/render/Image.h"

namespace ve::test {

// A side x side opaque image in four quadrants: red top-left, green top-right, blue
// bottom-left, white bottom-right (as seen in the file).
Image quadrantImage(int side);
// Writes `image` as `dir`/`name`; false (and a test failure) on error.
bool writeImagePng(const std::string& dir, const std::string& name, const Image& image);

// The pixel of a top-row-first frame at a world point (one unit a pixel, origin bottom-left).
Color4B at(const Image& frame, int x, int y);

// Compares `actual` with tests/engine/scene/golden/<name>.png: equal sizes, and at most
// `maxDifferentFraction` of the pixels with a channel further than `tolerance` away. With
// VE_UPDATE_GOLDEN=1 the golden is (re)written instead. On a mismatch the actual image is
// written beside the temporary folder's other files and its path is in the message.
::testing::AssertionResult matchesGolden(const Image& actual, const std::string& name,
                                         int tolerance = 4, double maxDifferentFraction = 0.005);

}  // namespace ve::test
