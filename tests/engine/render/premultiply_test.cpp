// Premultiplication of pixel runs: the scalar and the vector path (SSE2 on x86-64, NEON on ARM)
// each give every channel value under every alpha exactly, at any start and length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Premultiply.h"

namespace ve {
namespace {

// c * a / 255 rounded to the nearest (never a tie: 255 is odd).
uint8_t expected(int c, int a) {
    return static_cast<uint8_t>(std::lround(c * a / 255.0));
}

class Premultiply : public ::testing::TestWithParam<PremultiplyPath> {};

// 256 x 256 straight pixels (c, 255 - c, c ^ 90, a), alpha the slower, premultiplied at once.
TEST_P(Premultiply, GivesEveryChannelValueUnderEveryAlpha) {
    std::vector<uint8_t> px;
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
            px.insert(px.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(255 - c),
                                 static_cast<uint8_t>(c ^ 90), static_cast<uint8_t>(a)});
    premultiplyPixels(px.data(), px.size() / 4, GetParam());
    for (int a = 0; a < 256; ++a) {
        for (int c = 0; c < 256; ++c) {
            const uint8_t* p = &px[(static_cast<size_t>(a) * 256 + c) * 4];
            ASSERT_EQ(p[0], expected(c, a)) << c << " under " << a;
            ASSERT_EQ(p[1], expected(255 - c, a)) << 255 - c << " under " << a;
            ASSERT_EQ(p[2], expected(c ^ 90, a)) << (c ^ 90) << " under " << a;
            ASSERT_EQ(p[3], a);
        }
    }
}

// Runs that are all transparent, all opaque or mixed, started at every byte offset (no
// alignment) and cut at every length up to three runs of sixteen and a tail: every pixel is
// premultiplied and nothing outside the run is touched.
TEST_P(Premultiply, GivesEachPixelAtAnyStartAndLength) {
    std::vector<uint8_t> straight;
    for (int i = 0; i < 16; ++i)  // all transparent, colour left in some
        straight.insert(straight.end(), {static_cast<uint8_t>(i * 9), 0, 7, 0});
    for (int i = 0; i < 16; ++i)  // all opaque
        straight.insert(straight.end(), {static_cast<uint8_t>(i * 13), 200, 1, 255});
    for (int i = 0; i < 21; ++i)  // mixed
        straight.insert(straight.end(),
                        {static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 11), 255,
                         static_cast<uint8_t>(i * 37 % 256)});
    const size_t pixels = straight.size() / 4;
    for (size_t offset = 0; offset < 16; ++offset) {
        for (size_t count = 0; count <= pixels; ++count) {
            std::vector<uint8_t> buffer(offset + straight.size() + 16, 0xa5);
            std::copy(straight.begin(), straight.end(), buffer.begin() + offset);
            premultiplyPixels(buffer.data() + offset, count, GetParam());
            for (size_t i = 0; i < buffer.size(); ++i) {
                const bool inside = i >= offset && i < offset + count * 4;
                uint8_t want = 0xa5;
                if (i >= offset && i < offset + straight.size())
                    want = straight[i - offset];
                if (inside && (i - offset) % 4 != 3)
                    want = expected(want, straight[(i - offset) / 4 * 4 + 3]);
                ASSERT_EQ(buffer[i], want)
                    << "byte " << i << ", start " << offset << ", " << count << " pixels";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Premultiply,
                         ::testing::Values(PremultiplyPath::Scalar, PremultiplyPath::Vector),
                         [](const auto& info) {
                             return std::string(info.param == PremultiplyPath::Scalar ? "Scalar"
                                                                                      : "Vector");
                         });

// The processors the game ships for have their vector path built, so the tests above run it.
TEST(PremultiplyVector, IsBuiltForThisProcessor) {
#if defined(__x86_64__)
    ASSERT_NE(premultiplyVectorName(), nullptr);
    EXPECT_STREQ(premultiplyVectorName(), "SSE2");
#elif defined(__aarch64__)
    ASSERT_NE(premultiplyVectorName(), nullptr);
    EXPECT_STREQ(premultiplyVectorName(), "NEON");
#else
    GTEST_SKIP() << "no vector path expected on this processor";
#endif
}

}  // namespace
}  // namespace ve
