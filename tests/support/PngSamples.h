// PNG files of every colour type and depth written with libpng's own writer (palettes, tRNS,
// gAMA, sRGB, interlacing), and the plain reference decode the engine's decoder must match byte
// for byte: libpng's simplified reader to RGBA8, then each channel premultiplied on its own.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace ve::test {

struct PngSample {
    const char* name;
    int colorType;  // PNG_COLOR_TYPE_*
    int bitDepth;
    bool interlaced = false;
    bool transparency = false;  // a tRNS chunk (palette alphas, or one grey / RGB colour)
    int gamma = 0;              // a gAMA chunk of this value (100000 = 1.0) when not 0
    bool srgb = false;          // an sRGB chunk
    int width = 37;
    int height = 29;
};

inline void PrintTo(const PngSample& s, std::ostream* os) {
    *os << s.name;
}

namespace detail {

inline void appendBytes(png_structp png, png_bytep data, size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

inline void flushNothing(png_structp) {}

// One sample value of `bits` bits at (x, y, channel), spread over the whole range.
inline unsigned sampleValue(int x, int y, int channel, int bits) {
    unsigned v = static_cast<unsigned>(x * 37 + y * 59 + channel * 101 + x * y * 3);
    if (bits == 16)
        return (v * 2654435761u >> 7) & 0xffff;
    return v & ((1u << bits) - 1);
}

inline bool writeRows(png_structp png, png_infop info, const PngSample& s,
                      std::vector<std::vector<uint8_t>>& rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const int indexes = 1 << s.bitDepth;
    png_color palette[256];
    png_byte alphas[256];
    if (s.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 256; ++i) {
            palette[i] = {static_cast<png_byte>(i * 41), static_cast<png_byte>(255 - i * 7),
                          static_cast<png_byte>(i * i)};
            alphas[i] = static_cast<png_byte>(i == 0 ? 0 : i == 1 ? 255 : i * 53);
        }
        png_set_PLTE(png, info, palette, indexes < 256 ? indexes : 256);
    }
    if (s.transparency) {
        png_color_16 colour{};
        colour.gray = static_cast<png_uint_16>(sampleValue(3, 2, 0, s.bitDepth));
        colour.red = static_cast<png_uint_16>(sampleValue(3, 2, 0, s.bitDepth));
        colour.green = static_cast<png_uint_16>(sampleValue(3, 2, 1, s.bitDepth));
        colour.blue = static_cast<png_uint_16>(sampleValue(3, 2, 2, s.bitDepth));
        // A palette's alphas cover fewer entries than it has: the rest are opaque.
        int count = s.colorType == PNG_COLOR_TYPE_PALETTE ? (indexes > 2 ? indexes - 1 : 1) : 0;
        png_set_tRNS(png, info, alphas, count, &colour);
    }
    if (s.gamma != 0)
        png_set_gAMA_fixed(png, info, s.gamma);
    if (s.srgb)
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    return true;
}

}  // namespace detail

// The bytes of a PNG file of the sample's kind, its pixels varied over every value the depth
// holds; empty when libpng refuses the combination.
inline std::vector<uint8_t> encodeSample(const PngSample& s) {
    int channels = 1;
    switch (s.colorType) {
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            channels = 2;
            break;
        case PNG_COLOR_TYPE_RGB:
            channels = 3;
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            channels = 4;
            break;
        default:
            break;
    }
    // Rows packed as the file holds them: big-endian 16-bit samples, low depths packed high bit
    // first.
    const size_t bitsPerRow = static_cast<size_t>(s.width) * channels * s.bitDepth;
    std::vector<std::vector<uint8_t>> rows(s.height, std::vector<uint8_t>((bitsPerRow + 7) / 8));
    for (int y = 0; y < s.height; ++y) {
        size_t bit = 0;
        for (int x = 0; x < s.width; ++x) {
            for (int c = 0; c < channels; ++c, bit += s.bitDepth) {
                unsigned v = detail::sampleValue(x, y, c, s.bitDepth);
                uint8_t* p = &rows[y][bit / 8];
                if (s.bitDepth == 16) {
                    p[0] = static_cast<uint8_t>(v >> 8);
                    p[1] = static_cast<uint8_t>(v);
                } else if (s.bitDepth == 8) {
                    p[0] = static_cast<uint8_t>(v);
                } else {
                    p[0] |= static_cast<uint8_t>(v << (8 - s.bitDepth - bit % 8));
                }
            }
        }
    }
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info) {
        png_set_write_fn(png, &out, &detail::appendBytes, &detail::flushNothing);
        if (!detail::writeRows(png, info, s, rows))
            out.clear();
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

// The decode as libpng's simplified reader gives it, premultiplied channel by channel.
inline std::optional<Image> referenceDecode(const uint8_t* data, size_t size) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!data || size < 8 || !png_image_begin_read_from_memory(&png, data, size)) {
        png_image_free(&png);
        return std::nullopt;
    }
    if (png.width == 0 || png.height == 0 || png.width > Image::kMaxSide ||
        png.height > Image::kMaxSide) {
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    png_image_free(&png);
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        uint8_t a = image.pixels[i + 3];
        for (size_t c = 0; c < 3; ++c)
            image.pixels[i + c] = premultiplyChannel(image.pixels[i + c], a);
    }
    return image;
}

}  // namespace ve::test
