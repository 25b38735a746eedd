// Reads an image's pixel size from its PNG header without decoding it, so sprites know their
// content size before anything is drawn.
#pragma once

#include <optional>
#include <string>

#include "engine/base/Geometry.h"

namespace ve {

// The pixel size of the PNG at `fullPath`; nullopt when it is missing or not a PNG.
std::optional<Size> readPngSize(const std::string& fullPath);

}  // namespace ve
