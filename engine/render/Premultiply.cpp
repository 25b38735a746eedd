// Premultiplication of RGBA8 pixels in place: SSE2 (x86-64) or NEON (ARM) four pixels at a time
// where the build has them, the scalar formula elsewhere and for the pixels left over. Every path
// gives the same bytes as premultiplyChannel.
#include "engine/render/Premultiply.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define VE_PREMULTIPLY_SSE2 1
#elif defined(__ARM_NEON) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#include <arm_neon.h>
#define VE_PREMULTIPLY_NEON 1
#endif

#include <bit>
#include <cstring>

#include "engine/render/Image.h"

namespace ve {

namespace {

// The alpha bytes of two RGBA8 pixels read as one 64-bit word.
constexpr uint64_t kAlphaBytes =
    std::endian::native == std::endian::little ? 0xff000000ff000000ull : 0x000000ff000000ffull;

// Four RGBA8 pixels, one channel at a time.
inline void premultiplyFourScalar(uint8_t* px) {
    for (int k = 0; k < 16; k += 4) {
        uint8_t a = px[k + 3];
        px[k] = premultiplyChannel(px[k], a);
        px[k + 1] = premultiplyChannel(px[k + 1], a);
        px[k + 2] = premultiplyChannel(px[k + 2], a);
    }
}

// Four RGBA8 pixels with the vector instructions, each channel as premultiplyChannel does (the
// division by 255 of x = c * a + 127 done as (x + 1 + (x >> 8)) >> 8, exact over that range and
// never above 16 bits), alpha kept from the input. Loads and stores need no alignment.
inline void premultiplyFourVector(uint8_t* px) {
#if defined(VE_PREMULTIPLY_SSE2)
    const __m128i zero = _mm_setzero_si128();
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
    auto half = [&](__m128i c) {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xff), 0xff);
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(c, a), _mm_set1_epi16(127));
        x = _mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8));
        return _mm_srli_epi16(x, 8);
    };
    __m128i out =
        _mm_packus_epi16(half(_mm_unpacklo_epi8(v, zero)), half(_mm_unpackhi_epi8(v, zero)));
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    out = _mm_or_si128(_mm_andnot_si128(alpha, out), _mm_and_si128(alpha, v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(px), out);
#elif defined(VE_PREMULTIPLY_NEON)
    const uint8x16_t v = vld1q_u8(px);
    // Each pixel's alpha in all four of its bytes: the top byte of its 32-bit word, times
    // 0x01010101.
    const uint8x16_t a =
        vreinterpretq_u8_u32(vmulq_n_u32(vshrq_n_u32(vreinterpretq_u32_u8(v), 24), 0x01010101u));
    auto half = [](uint8x8_t c, uint8x8_t alpha) {
        uint16x8_t x = vaddq_u16(vmull_u8(c, alpha), vdupq_n_u16(127));
        x = vaddq_u16(vaddq_u16(x, vdupq_n_u16(1)), vshrq_n_u16(x, 8));
        return vshrn_n_u16(x, 8);
    };
    const uint8x16_t out =
        vcombine_u8(half(vget_low_u8(v), vget_low_u8(a)), half(vget_high_u8(v), vget_high_u8(a)));
    const uint8x16_t alpha = vreinterpretq_u8_u32(vdupq_n_u32(0xff000000u));
    vst1q_u8(px, vbslq_u8(alpha, v, out));
#else
    premultiplyFourScalar(px);
#endif
}

// Runs of sixteen pixels that are all zero or all opaque stay as they are (the formula gives
// back the same bytes), so most of an image is only read; the rest goes four pixels at a time,
// and the last few one at a time.
template <bool kVector>
void premultiplyRun(uint8_t* p, size_t count) {
    auto four = [](uint8_t* px) {
        if constexpr (kVector)
            premultiplyFourVector(px);
        else
            premultiplyFourScalar(px);
    };
    size_t i = 0;
    for (; i + 16 <= count; i += 16, p += 64) {
        uint64_t any = 0, all = ~uint64_t{0};
        for (size_t k = 0; k < 64; k += 8) {
            uint64_t w;
            std::memcpy(&w, p + k, 8);
            any |= w;
            all &= w;
        }
        if (any == 0 || (all & kAlphaBytes) == kAlphaBytes)
            continue;
        for (int k = 0; k < 64; k += 16)
            four(p + k);
    }
    for (; i + 4 <= count; i += 4, p += 16)
        four(p);
    for (; i < count; ++i, p += 4) {
        uint8_t a = p[3];
        p[0] = premultiplyChannel(p[0], a);
        p[1] = premultiplyChannel(p[1], a);
        p[2] = premultiplyChannel(p[2], a);
    }
}

}  // namespace

const char* premultiplyVectorName() {
#if defined(VE_PREMULTIPLY_SSE2)
    return "SSE2";
#elif defined(VE_PREMULTIPLY_NEON)
    return "NEON";
#else
    return nullptr;
#endif
}

void premultiplyPixels(uint8_t* p, size_t count, PremultiplyPath path) {
    if (path == PremultiplyPath::Vector)
        premultiplyRun<true>(p, count);
    else
        premultiplyRun<false>(p, count);
}

void premultiplyPixels(uint8_t* p, size_t count) {
    premultiplyRun<true>(p, count);
}

}  // namespace ve
