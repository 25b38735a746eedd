// Premultiplication of RGBA8 pixels in place (the decoder's step after each row), exact like
// premultiplyChannel on every channel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ve {

// Premultiplies `count` RGBA8 pixels in place, each colour channel as premultiplyChannel does;
// alpha is left as it is.
void premultiplyPixels(uint8_t* p, size_t count);

}  // namespace ve
