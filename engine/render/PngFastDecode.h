// The fast decode of the art set's own kind of PNG (8-bit RGBA, not interlaced, no chunk that
// changes colours; an sRGB chunk does not, the decode's output being sRGB): the whole zlib stream
// inflated at once with libdeflate, the rows unfiltered in place. Every checksum is verified (each
// chunk's CRC, the stream's Adler-32). Anything else, or anything out of the ordinary, is declined,
// and the caller decodes the file with libpng as before, so an unusual or damaged file meets
// exactly the checks it always did. Without libdeflate (VE_HAVE_LIBDEFLATE unset) every file is
// declined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ve {

// Decodes `data` into `pixels` (straight RGBA8, top row first, resized to width x height x 4),
// handing each finished row to `finishRow` (its first byte and its pixel count) while it is in
// cache. False when declined; `pixels` may then hold anything.
bool decodeRgba8Png(const uint8_t* data, size_t size, int maxSide, int& width, int& height,
                    std::vector<uint8_t>& pixels, void (*finishRow)(uint8_t* row, size_t count));

// True when this build has the fast decode (libdeflate).
bool hasFastPngDecode();

}  // namespace ve
