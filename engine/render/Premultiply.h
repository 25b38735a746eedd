// Premultiplication of RGBA8 pixels in place (the decoder's step after each row), exact like
// premultiplyChannel on every channel, four pixels at a time with the processor's vector
// instructions (SSE2 on x86-64, NEON on ARM) and the scalar formula elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ve {

// How runs of four pixels are done: the scalar formula, or the processor's vector instructions
// (the scalar formula again where the build has none).
enum class PremultiplyPath { Scalar, Vector };

// The vector instructions this build premultiplies with: "SSE2", "NEON", or nullptr.
const char* premultiplyVectorName();

// Premultiplies `count` RGBA8 pixels in place, each colour channel as premultiplyChannel does;
// alpha is left as it is. Without a path: the vector one.
void premultiplyPixels(uint8_t* p, size_t count, PremultiplyPath path);
void premultiplyPixels(uint8_t* p, size_t count);

}  // namespace ve
