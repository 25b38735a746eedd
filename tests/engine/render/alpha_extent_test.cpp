// findAlphaExtent against a plain pixel-by-pixel reading of the same rules, over random images
// of opaque, translucent and clear rectangles (sizes that are and are not whole chunks of the
// word-wide scan), and its answers on a few shapes worth naming.
#include <gtest/gtest.h>

#include <random>

#include "engine/render/AlphaExtent.h"

namespace ve {
namespace {

uint8_t alphaAt(const Image& im, int x, int y) {
    return im.pixels[(static_cast<size_t>(y) * im.width + x) * 4 + 3];
}

// The rules read one pixel at a time: the exact bounds of alpha > 0; the larger of the middle
// row's longest opaque run grown up and down over rows opaque across it, and the middle
// column's grown sideways over columns opaque along it (the row's on a tie).
AlphaExtent reference(const Image& im) {
    AlphaExtent e;
    int x0 = im.width, y0 = im.height, x1 = 0, y1 = 0;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            if (alphaAt(im, x, y) != 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
            }
    if (x1 <= x0)
        return e;
    e.visible = {x0, y0, x1, y1};
    auto opaque = [&](int x, int y) { return alphaAt(im, x, y) == 255; };
    auto longestRun = [](int n, auto&& on) {
        int b0 = 0, b1 = 0;
        for (int i = 0; i < n;) {
            if (!on(i)) {
                ++i;
                continue;
            }
            int s = i;
            while (i < n && on(i))
                ++i;
            if (i - s > b1 - b0)
                b0 = s, b1 = i;
        }
        return std::pair{b0, b1};
    };
    PixelRect byRow, byColumn;
    const int my = (y0 + y1) / 2, mx = (x0 + x1) / 2;
    if (auto [a, b] = longestRun(im.width, [&](int x) { return opaque(x, my); }); b > a) {
        auto rowOk = [&](int y) {
            for (int x = a; x < b; ++x)
                if (!opaque(x, y))
                    return false;
            return true;
        };
        int top = my, bottom = my + 1;
        while (top > 0 && rowOk(top - 1))
            --top;
        while (bottom < im.height && rowOk(bottom))
            ++bottom;
        byRow = {a, top, b, bottom};
    }
    if (auto [a, b] = longestRun(im.height, [&](int y) { return opaque(mx, y); }); b > a) {
        auto columnOk = [&](int x) {
            for (int y = a; y < b; ++y)
                if (!opaque(x, y))
                    return false;
            return true;
        };
        int left = mx, right = mx + 1;
        while (left > 0 && columnOk(left - 1))
            --left;
        while (right < im.width && columnOk(right))
            ++right;
        byColumn = {left, a, right, b};
    }
    e.opaque = byColumn.area() > byRow.area() ? byColumn : byRow;
    return e;
}

void fill(Image& im, int x0, int y0, int x1, int y1, uint8_t alpha) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            im.setPixel(x, y, Color4B(alpha, alpha, alpha, alpha));
}

TEST(AlphaExtent, AgreesWithThePixelByPixelReadingOnRandomImages) {
    std::mt19937 rng(7);
    const uint8_t alphas[] = {0, 1, 128, 254, 255, 255, 255};
    for (int round = 0; round < 400; ++round) {
        const int w = 1 + static_cast<int>(rng() % 70), h = 1 + static_cast<int>(rng() % 70);
        Image im(w, h);
        const int rects = static_cast<int>(rng() % 6);
        for (int r = 0; r < rects; ++r) {
            int x0 = static_cast<int>(rng() % w), y0 = static_cast<int>(rng() % h);
            int x1 = x0 + 1 + static_cast<int>(rng() % (w - x0));
            int y1 = y0 + 1 + static_cast<int>(rng() % (h - y0));
            fill(im, x0, y0, x1, y1, alphas[rng() % std::size(alphas)]);
        }
        if (rng() % 3 == 0)  // a few stray pixels
            for (int i = 0; i < 4; ++i)
                im.setPixel(static_cast<int>(rng() % w), static_cast<int>(rng() % h),
                            Color4B(9, 9, 9, alphas[rng() % std::size(alphas)]));
        const AlphaExtent want = reference(im), got = findAlphaExtent(im);
        ASSERT_EQ(got.visible, want.visible) << "round " << round << ", " << w << "x" << h;
        ASSERT_EQ(got.opaque, want.opaque) << "round " << round << ", " << w << "x" << h;
    }
}

TEST(AlphaExtent, NamedShapes) {
    struct Case {
        const char* name;
        int w, h;
        PixelRect opaqueFill;  // filled with alpha 255 over a clear image (empty: none)
        PixelRect visible, opaque;
    };
    const Case cases[] = {
        {"opaque everywhere, a whole number of chunks",
         64,
         8,
         {0, 0, 64, 8},
         {0, 0, 64, 8},
         {0, 0, 64, 8}},
        {"opaque everywhere, chunks and a tail",
         37,
         5,
         {0, 0, 37, 5},
         {0, 0, 37, 5},
         {0, 0, 37, 5}},
        {"clear", 40, 40, {}, {}, {}},
        {"an opaque block off the middle",
         48,
         48,
         {3, 30, 45, 47},
         {3, 30, 45, 47},
         {3, 30, 45, 47}},
        {"a tall opaque column", 50, 60, {20, 0, 24, 60}, {20, 0, 24, 60}, {20, 0, 24, 60}},
    };
    for (const Case& c : cases) {
        Image im(c.w, c.h);
        if (!c.opaqueFill.empty())
            fill(im, c.opaqueFill.x0, c.opaqueFill.y0, c.opaqueFill.x1, c.opaqueFill.y1, 255);
        const AlphaExtent e = findAlphaExtent(im);
        EXPECT_EQ(e.visible, c.visible) << c.name;
        EXPECT_EQ(e.opaque, c.opaque) << c.name;
    }
}

}  // namespace
}  // namespace ve
