// The art-set tests decode a generated PNG as its whole image: a trimmed file (oFFs and vpAg
// before IDAT) is placed at its offset into a transparent image of its page size.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace artgen_test {

struct Placement {
    bool trimmed = false;  // a vpAg page was found
    int x = 0, y = 0;      // oFFs
    int storedWidth = 0, storedHeight = 0;
    int pageWidth = 0, pageHeight = 0;
};

inline uint32_t be32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The chunks up to the first IDAT.
inline Placement placementOf(const std::vector<unsigned char>& png) {
    Placement out;
    size_t at = 8;
    while (at + 8 <= png.size()) {
        const uint32_t length = be32(&png[at]);
        const std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        if (type == "IDAT" || at + 12 + length > png.size())
            break;
        const unsigned char* body = &png[at + 8];
        if (type == "IHDR") {
            out.storedWidth = static_cast<int>(be32(body));
            out.storedHeight = static_cast<int>(be32(body + 4));
        } else if (type == "oFFs" && length == 9 && body[8] == 0) {
            out.x = static_cast<int>(be32(body));
            out.y = static_cast<int>(be32(body + 4));
        } else if (type == "vpAg" && length == 9 && body[8] == 0) {
            out.trimmed = true;
            out.pageWidth = static_cast<int>(be32(body));
            out.pageHeight = static_cast<int>(be32(body + 4));
        }
        at += 12 + length;
    }
    return out;
}

// Straight RGBA, top row first, of the whole image; false when the bytes do not decode or the
// stored pixels do not fit the page.
inline bool decodeWholePng(const std::vector<unsigned char>& bytes, int& width, int& height,
                           std::vector<unsigned char>& rgba, Placement* placement = nullptr) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size()))
        return false;
    img.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> stored(PNG_IMAGE_SIZE(img));
    const bool ok = png_image_finish_read(&img, nullptr, stored.data(), 0, nullptr) != 0;
    const int sw = static_cast<int>(img.width), sh = static_cast<int>(img.height);
    png_image_free(&img);
    if (!ok)
        return false;
    const Placement p = placementOf(bytes);
    if (placement)
        *placement = p;
    if (!p.trimmed) {
        width = sw, height = sh;
        rgba = std::move(stored);
        return true;
    }
    if (p.x < 0 || p.y < 0 || p.x + sw > p.pageWidth || p.y + sh > p.pageHeight)
        return false;
    width = p.pageWidth, height = p.pageHeight;
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < sh; ++y)
        std::memcpy(&rgba[(static_cast<size_t>(p.y + y) * width + p.x) * 4],
                    &stored[static_cast<size_t>(y) * sw * 4], static_cast<size_t>(sw) * 4);
    return true;
}

}  // namespace artgen_test
