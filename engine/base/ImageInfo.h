// Reads an image's pixel size and layout from its PNG header without decoding it, so sprites
// know their content size (and where a trimmed image's pixels sit) before anything is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"

namespace ve {

// Where a PNG's stored pixels sit in the whole (logical) image they stand for. A trimmed file
// stores only a rectangle of its image: the "oFFs" chunk (unit pixel) gives the rectangle's
// top-left corner in the whole image (y down) and ImageMagick's "vpAg" virtual page (unit
// byte 0) the whole image's size. Any other file is its own whole image.
struct ImageLayout {
    Size storedSize;    // the pixels in the file (IHDR)
    Size logicalSize;   // the whole image; storedSize when untrimmed
    Vec2 storedOrigin;  // top-left of the stored pixels in the whole image, y down

    bool isTrimmed() const { return !(storedSize == logicalSize); }
    Rect storedRect() const { return Rect(storedOrigin, storedSize); }
    // A file that is its own whole image.
    static ImageLayout whole(Size size) { return ImageLayout{size, size, Vec2::ZERO}; }
};

// The pixel size of the PNG at `fullPath`; nullopt when it is missing or not a PNG.
std::optional<Size> readPngSize(const std::string& fullPath);

// The layout of the PNG at `fullPath`, from its chunks up to the first IDAT; nullopt when it is
// missing or not a PNG. Trim chunks that are malformed or do not fit (an offset outside the
// page, a page smaller than the stored pixels) are reported once per file as a warning and the
// stored pixels are taken as the whole image.
std::optional<ImageLayout> readPngLayout(const std::string& fullPath);
// The same from PNG bytes in memory; `name` names them in the warning.
std::optional<ImageLayout> readPngLayout(const uint8_t* data, size_t size, const std::string& name);

}  // namespace ve
