// The visible bounds and an opaque rectangle of an RGBA8 image.
#include "engine/render/AlphaExtent.h"

#include <cstdint>
#include <cstring>

namespace ve {
namespace {

// Alpha is the top byte of each pixel read as a little-endian word; runs are checked 16 pixels
// at a time without an early exit inside, which compilers turn into vector code.
constexpr uint32_t kAlphaBits = 0xFF000000u;
constexpr int kChunk = 16;

struct AlphaView {
    const uint8_t* p;
    int w, h;
    uint8_t at(int x, int y) const { return p[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
    uint32_t word(int x, int y) const {
        uint32_t v;
        std::memcpy(&v, p + (static_cast<size_t>(y) * w + x) * 4, 4);
        return v;
    }
    bool rowClear(int y, int x0, int x1) const {
        int x = x0;
        for (; x + kChunk <= x1; x += kChunk) {
            uint32_t any = 0;
            for (int i = 0; i < kChunk; ++i)
                any |= word(x + i, y);
            if (any & kAlphaBits)
                return false;
        }
        for (; x < x1; ++x)
            if (at(x, y) != 0)
                return false;
        return true;
    }
    bool rowOpaque(int y, int x0, int x1) const {
        int x = x0;
        for (; x + kChunk <= x1; x += kChunk) {
            uint32_t all = kAlphaBits;
            for (int i = 0; i < kChunk; ++i)
                all &= word(x + i, y);
            if ((all & kAlphaBits) != kAlphaBits)
                return false;
        }
        for (; x < x1; ++x)
            if (at(x, y) != 255)
                return false;
        return true;
    }
};

PixelRect findVisible(const AlphaView& a) {
    int y0 = 0;
    while (y0 < a.h && a.rowClear(y0, 0, a.w))
        ++y0;
    if (y0 == a.h)
        return {};
    int y1 = a.h;
    while (y1 > y0 && a.rowClear(y1 - 1, 0, a.w))
        --y1;
    // Columns: each row read from both ends up to the bounds found so far.
    int x0 = a.w, x1 = 0;
    for (int y = y0; y < y1; ++y) {
        int x = 0;
        while (x + kChunk <= x0 && a.rowClear(y, x, x + kChunk))  // whole clear chunks first
            x += kChunk;
        for (; x < x0; ++x)
            if (a.at(x, y) != 0) {
                x0 = x;
                break;
            }
        x = a.w;
        while (x - kChunk >= x1 && a.rowClear(y, x - kChunk, x))
            x -= kChunk;
        for (--x; x >= x1; --x)
            if (a.at(x, y) != 0) {
                x1 = x + 1;
                break;
            }
    }
    return {x0, y0, x1, y1};
}

// From the longest opaque run of row y: grown up and down over the rows opaque across it.
PixelRect growFromRow(const AlphaView& a, int y) {
    int best0 = 0, best1 = 0;
    for (int x = 0; x < a.w;) {
        if (a.at(x, y) != 255) {
            ++x;
            continue;
        }
        int s = x;
        while (x < a.w && a.at(x, y) == 255)
            ++x;
        if (x - s > best1 - best0)
            best0 = s, best1 = x;
    }
    if (best1 <= best0)
        return {};
    int y0 = y, y1 = y + 1;
    while (y0 > 0 && a.rowOpaque(y0 - 1, best0, best1))
        --y0;
    while (y1 < a.h && a.rowOpaque(y1, best0, best1))
        ++y1;
    return {best0, y0, best1, y1};
}

PixelRect growFromColumn(const AlphaView& a, int x) {
    int best0 = 0, best1 = 0;
    for (int y = 0; y < a.h;) {
        if (a.at(x, y) != 255) {
            ++y;
            continue;
        }
        int s = y;
        while (y < a.h && a.at(x, y) == 255)
            ++y;
        if (y - s > best1 - best0)
            best0 = s, best1 = y;
    }
    if (best1 <= best0)
        return {};
    // Grown sideways while every column is opaque over [best0, best1): the same as the
    // intersection of each of those rows' opaque run through x, read row by row.
    int x0 = 0, x1 = a.w;
    for (int y = best0; y < best1; ++y) {
        int l = x;
        while (l > x0 && a.at(l - 1, y) == 255)
            --l;
        int r = x + 1;
        while (r < x1 && a.at(r, y) == 255)
            ++r;
        x0 = l;
        x1 = r;
    }
    return {x0, best0, x1, best1};
}

}  // namespace

AlphaExtent findAlphaExtent(const Image& image) {
    AlphaExtent e;
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
        return e;
    const AlphaView a{image.pixels.data(), image.width, image.height};
    e.visible = findVisible(a);
    if (e.visible.empty())
        return e;
    PixelRect byRow = growFromRow(a, (e.visible.y0 + e.visible.y1) / 2);
    if (byRow == e.visible) {  // nothing larger can be opaque
        e.opaque = byRow;
        return e;
    }
    PixelRect byColumn = growFromColumn(a, (e.visible.x0 + e.visible.x1) / 2);
    e.opaque = byColumn.area() > byRow.area() ? byColumn : byRow;
    return e;
}

}  // namespace ve
