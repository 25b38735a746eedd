// PNG decoding and encoding: alpha round trip, colour types, hostile input, atomic saving.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/base/ImageInfo.h"
#include "engine/render/Image.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/support/PngSamples.h"

namespace ve {
namespace {

namespace fs = std::filesystem;

// An image whose pixels cover every alpha value and varied colours, premultiplied.
Image gradientImage(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The product wraps at 256, so low and high alphas lie mixed across the image: at x =
            // 36, y = 22 the sum is 252 + 286 = 538, giving alpha 26. The colour casts below wrap
            // the same way (x = 16 gives 272, stored as 16).
            uint8_t a = static_cast<uint8_t>((x * 7 + y * 13) % 256);
            image.setPixel(x, y,
                           test::premul(static_cast<uint8_t>(x * 17), static_cast<uint8_t>(y * 29),
                                        static_cast<uint8_t>(x * y), a));
        }
    }
    return image;
}

TEST(Image, PremultipliedRoundTripThroughPngIsWithinOneUnit) {
    Image original = gradientImage(37, 23);
    auto bytes = original.encodePng();
    ASSERT_TRUE(bytes.has_value());
    auto decoded = Image::decodePng(bytes->data(), bytes->size());
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->width, 37);
    ASSERT_EQ(decoded->height, 23);
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x) {
            Color4B a = original.pixel(x, y), b = decoded->pixel(x, y);
            ASSERT_EQ(a.a, b.a) << x << "," << y;
            // Colours may be off by one because the trip rounds twice: encodePng turns
            // premultiplied into straight alpha and decodePng turns it back. Alpha takes no part
            // in that arithmetic, so the line above demands it exactly.
            ASSERT_TRUE(test::near(b, a, 1)) << x << "," << y;
        }
    }
}

// Both compressions write the same pixels; the small one is the bytes libpng's simplified
// writer gives when asked for the size first (compressed once instead of twice).
TEST(Image, EveryCompressionWritesTheSamePixelsAndTheSmallOneTheSimplifiedWritersBytes) {
    // The name in each pair only labels failures. The images range from varied pixels to one flat
    // opaque colour, a fully clear image and the smallest size there is.
    const std::vector<std::pair<const char*, Image>> cases = {
        {"gradient", gradientImage(37, 23)},
        {"opaque", Image(64, 3, {9, 200, 40, 255})},
        {"clear", Image(5, 130, {0, 0, 0, 0})},
        {"one pixel", Image(1, 1, {100, 50, 0, 128})},
    };
    for (const auto& [name, image] : cases) {
        auto small = image.encodePng(Image::PngCompression::Small);
        auto fast = image.encodePng(Image::PngCompression::Fast);
        ASSERT_TRUE(small && fast) << name;
        EXPECT_EQ(*small, *image.encodePng()) << name << ": small is the default";
        auto fromSmall = Image::decodePng(small->data(), small->size());
        auto fromFast = Image::decodePng(fast->data(), fast->size());
        ASSERT_TRUE(fromSmall && fromFast) << name;
        EXPECT_EQ(fromFast->width, image.width) << name;
        EXPECT_EQ(fromFast->height, image.height) << name;
        // The two files are compared with each other and not with the source image, since both
        // went through the same rounding and so must agree to the byte.
        EXPECT_EQ(fromFast->pixels, fromSmall->pixels) << name;

        // libpng's simplified writer takes straight alpha, while image.pixels is premultiplied.
        // The reference input is therefore a converted copy, and the bytes can only match if
        // encodePng feeds libpng the same straight values.
        std::vector<uint8_t> straight(image.pixels);
        // Walks pixel by pixel, four bytes at a time. Only bytes 0 to 2 are rewritten, so the
        // alpha at i + 3 is still the original one when each channel is divided by it.
        for (size_t i = 0; i < straight.size(); i += 4) {
            for (int c = 0; c < 3; ++c)
                straight[i + c] = unpremultiplyChannel(straight[i + c], straight[i + 3]);
        }
        png_image png;
        // The simplified API expects a zeroed png_image with its version set before the first
        // call; it refuses a struct whose version differs.
        std::memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        png.width = static_cast<png_uint_32>(image.width);
        png.height = static_cast<png_uint_32>(image.height);
        png.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        // A macro of libpng: it takes the struct and the size by name, runs a full write without
        // storing it, and leaves the byte count in size. A row stride of 0 means tightly packed
        // rows.
        ASSERT_TRUE(png_image_write_get_memory_size(png, size, 0, straight.data(), 0, nullptr));
        std::vector<uint8_t> twice(size);
        ASSERT_TRUE(
            png_image_write_to_memory(&png, twice.data(), &size, 0, straight.data(), 0, nullptr));
        // The second write sets size to the bytes it really produced; without trimming to that,
        // spare bytes at the end would spoil the comparison.
        twice.resize(size);
        png_image_free(&png);
        EXPECT_EQ(*small, twice) << name;
    }
}

TEST(Image, EncodedFileHoldsStraightAlpha) {
    // Premultiplied (100, 50, 0, 128) is straight (199, 100, 0, 128) in the file.
    Image image(1, 1, {100, 50, 0, 128});
    // The file is read back with libpng and not with decodePng, which would premultiply again and
    // hide what the file stores. By hand: 100 * 255 / 128 = 199.2 and 50 * 255 / 128 = 99.6, hence
    // 199 and 100.
    auto bytes = image.encodePng();
    ASSERT_TRUE(bytes.has_value());
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&png, bytes->data(), bytes->size()));
    // Must follow the begin call, which fills in format from the file. Setting RGBA here asks for
    // four bytes per pixel, which is just what px holds for this 1 x 1 image.
    png.format = PNG_FORMAT_RGBA;
    uint8_t px[4];
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, px, 0, nullptr));
    EXPECT_TRUE(test::near({px[0], px[1], px[2], px[3]}, {199, 100, 0, 128}, 1));
}

TEST(Image, DecodesOpaqueAndGreyFilesToRgba) {
    // An 8-bit grey PNG without alpha, written by libpng directly.
    uint8_t grey[2 * 2] = {0, 80, 160, 255};
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = 2;
    png.height = 2;
    png.format = PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    // With a null buffer this call only measures; the next one writes into a vector of that size.
    ASSERT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, grey, 0, nullptr));
    std::vector<uint8_t> bytes(size);
    ASSERT_TRUE(png_image_write_to_memory(&png, bytes.data(), &size, 0, grey, 0, nullptr));
    auto image = Image::decodePng(bytes.data(), size);
    ASSERT_TRUE(image.has_value());
    // The samples are laid out row by row, so (1, 0) is the second value, 80, and (0, 1) the
    // third, 160. Grey is copied to all three colour channels, and the missing alpha becomes 255.
    EXPECT_EQ(image->pixel(1, 0), (Color4B{80, 80, 80, 255}));
    EXPECT_EQ(image->pixel(0, 1), (Color4B{160, 160, 160, 255}));
}

// Every colour type and depth decodes to the very bytes of the plain reference decode.
// PNG bytes of an image whose pixels are taken as straight (not premultiplied) RGBA, written by
// libpng itself; empty on failure.
std::vector<uint8_t> straightPng(const Image& straight) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(straight.width);
    png.height = static_cast<png_uint_32>(straight.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Measures first, then writes, so the file is compressed twice; that is no matter for the
    // small images used here. The pixels go in as they are, with no unpremultiplying on the way.
    if (!png_image_write_get_memory_size(png, size, 0, straight.pixels.data(), 0, nullptr))
        return {};
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, straight.pixels.data(), 0,
                                   nullptr))
        return {};
    bytes.resize(size);
    return bytes;
}

// Runs each test below once per PngSample: the sample describes a kind of file, test::encodeSample
// builds it, and test::referenceDecode gives the answer that Image::decodePng is held to.
class PngKinds : public ::testing::TestWithParam<test::PngSample> {};

TEST_P(PngKinds, DecodeMatchesTheReferenceByteForByte) {
    const test::PngSample& sample = GetParam();
    std::vector<uint8_t> bytes = test::encodeSample(sample);
    ASSERT_FALSE(bytes.empty()) << "libpng wrote no " << sample.name;
    std::optional<Image> expected = test::referenceDecode(bytes.data(), bytes.size());
    ASSERT_TRUE(expected.has_value());
    std::optional<Image> decoded = Image::decodePng(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->width, sample.width);
    ASSERT_EQ(decoded->height, sample.height);
    // Checked before the loop so that reading both images at the same coordinates stays in range.
    ASSERT_EQ(decoded->pixels.size(), expected->pixels.size());
    for (int y = 0; y < sample.height; ++y) {
        for (int x = 0; x < sample.width; ++x) {
            ASSERT_EQ(decoded->pixel(x, y), expected->pixel(x, y)) << "at " << x << "," << y;
        }
    }
}

TEST_P(PngKinds, TruncatedFileIsRefusedLikeTheReference) {
    std::vector<uint8_t> bytes = test::encodeSample(GetParam());
    // Keeps the cut beyond the header: the signature and IHDR chunk take 8 + 25 = 33 bytes, and
    // two thirds of at least 61 bytes is 40 or more. The refusal then comes from missing later
    // data.
    ASSERT_GT(bytes.size(), 60u);
    bytes.resize(bytes.size() * 2 / 3);
    // Comparing with the reference alone would also pass if both accepted the file, so the next
    // check demands the refusal itself.
    EXPECT_EQ(Image::decodePng(bytes.data(), bytes.size()).has_value(),
              test::referenceDecode(bytes.data(), bytes.size()).has_value());
    EXPECT_FALSE(Image::decodePng(bytes.data(), bytes.size()).has_value());
}

constexpr int kGrey = PNG_COLOR_TYPE_GRAY, kGreyAlpha = PNG_COLOR_TYPE_GRAY_ALPHA,
              kRgb = PNG_COLOR_TYPE_RGB, kRgba = PNG_COLOR_TYPE_RGB_ALPHA,
              kPalette = PNG_COLOR_TYPE_PALETTE;

// After name, colour type and bit depth, the positional fields are interlacing, a tRNS chunk,
// gamma in 100000ths, an sRGB chunk, then width and height; fields left out take their defaults.
// The name ends up in the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, PngKinds,
    ::testing::Values(
        test::PngSample{"Grey1", kGrey, 1}, test::PngSample{"Grey2", kGrey, 2},
        test::PngSample{"Grey4", kGrey, 4}, test::PngSample{"Grey8", kGrey, 8},
        test::PngSample{"Grey16", kGrey, 16}, test::PngSample{"Grey2Trns", kGrey, 2, false, true},
        test::PngSample{"Grey8Trns", kGrey, 8, false, true},
        test::PngSample{"Grey16Trns", kGrey, 16, false, true},
        test::PngSample{"GreyAlpha8", kGreyAlpha, 8},
        test::PngSample{"GreyAlpha16", kGreyAlpha, 16}, test::PngSample{"Rgb8", kRgb, 8},
        test::PngSample{"Rgb16", kRgb, 16}, test::PngSample{"Rgb8Trns", kRgb, 8, false, true},
        test::PngSample{"Rgb16Trns", kRgb, 16, false, true},
        test::PngSample{"Palette1", kPalette, 1}, test::PngSample{"Palette2", kPalette, 2},
        test::PngSample{"Palette4", kPalette, 4}, test::PngSample{"Palette8", kPalette, 8},
        test::PngSample{"Palette1Trns", kPalette, 1, false, true},
        test::PngSample{"Palette4Trns", kPalette, 4, false, true},
        test::PngSample{"Palette8Trns", kPalette, 8, false, true},
        test::PngSample{"Rgba8", kRgba, 8}, test::PngSample{"Rgba16", kRgba, 16},
        test::PngSample{"Rgba8Interlaced", kRgba, 8, true},
        test::PngSample{"Rgba16Interlaced", kRgba, 16, true},
        test::PngSample{"Palette4TrnsInterlaced", kPalette, 4, true, true},
        test::PngSample{"GreyAlpha8Interlaced", kGreyAlpha, 8, true},
        test::PngSample{"Grey1Interlaced", kGrey, 1, true},
        // Gamma chunks: a linear file is converted to sRGB, one near sRGB is left alone.
        test::PngSample{"Rgba8Linear", kRgba, 8, false, false, 100000},
        test::PngSample{"Rgb8Gamma22", kRgb, 8, false, false, 45455},
        test::PngSample{"Grey8Gamma", kGrey, 8, false, true, 80000},
        test::PngSample{"Palette8TrnsLinear", kPalette, 8, false, true, 100000},
        test::PngSample{"Rgba16Gamma22", kRgba, 16, false, false, 45455},
        test::PngSample{"Rgba8Srgb", kRgba, 8, false, false, 0, true},
        // Widths that leave pixels after the last run of four, and a single pixel.
        test::PngSample{"Rgba8Narrow", kRgba, 8, false, false, 0, false, 7, 5},
        test::PngSample{"GreyAlpha8OnePixel", kGreyAlpha, 8, false, false, 0, false, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs of four pixels that are all transparent or all opaque are skipped, whatever their
// colour bytes; a run mixing them, or transparent with colour left in it, is premultiplied.
TEST(Image, PremultipliesEveryRunOfPixelsWhateverItsNeighbours) {
    // The second kind is transparent with colour left in it, which must still come out as all
    // zeros; the last has the lowest alpha that is not zero, where 255 becomes 1.
    const Color4B kinds[] = {{0, 0, 0, 0},         {9, 200, 30, 0},     {90, 20, 255, 255},
                             {255, 255, 255, 255}, {200, 100, 50, 128}, {255, 0, 255, 1}};
    // Every pair of kinds, each filling one half of a run of four, in straight alpha.
    Image straight(4 * 36 + 3, 1);
    int x = 0;
    for (const Color4B& a : kinds) {
        for (const Color4B& b : kinds) {
            // Each pair writes exactly four pixels, so every pair starts at a multiple of four and
            // fills one whole run: kinds 1 and 4 are pair 10 and start at pixel 40. An extra pixel
            // anywhere here would shift all later pairs across run borders.
            straight.setPixel(x++, 0, a), straight.setPixel(x++, 0, a);
            straight.setPixel(x++, 0, b), straight.setPixel(x++, 0, b);
        }
    }
    // The 36 pairs end at pixel 143 and the width is 147, so three pixels are left after the last
    // full run. The third keeps its initial value and is checked as well, since the loop below
    // takes its expectation from straight.
    straight.setPixel(x++, 0, kinds[1]), straight.setPixel(x++, 0, kinds[4]);
    // encodePng would not do here: it takes pixels as premultiplied, and colour under alpha 0 has
    // no such form. straightPng stores the bytes untouched.
    std::vector<uint8_t> bytes = straightPng(straight);
    ASSERT_FALSE(bytes.empty());
    auto decoded = Image::decodePng(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.has_value());
    for (int i = 0; i < straight.width; ++i) {
        Color4B s = straight.pixel(i, 0);
        // Exact, with no tolerance: (200, 100, 50, 128) must give (100, 50, 25, 128).
        EXPECT_EQ(decoded->pixel(i, 0), test::premul(s.r, s.g, s.b, s.a)) << "pixel " << i;
    }
}

// Every channel value under every alpha: 256 x 256 pixels of straight (c, 255 - c, c ^ 90, a).
TEST(Image, PremultipliesEveryChannelValueUnderEveryAlpha) {
    Image straight(256, 256);
    for (int a = 0; a < 256; ++a) {
        for (int c = 0; c < 256; ++c) {
            // Column is the channel value, row the alpha. Along a row each of the three formulas
            // passes through all 256 values once, so every channel meets every pair of value and
            // alpha, while the three never agree within a pixel. At c = 200, a = 128 the pixel is
            // (200, 55, 146, 128).
            straight.setPixel(c, a,
                              {static_cast<uint8_t>(c), static_cast<uint8_t>(255 - c),
                               static_cast<uint8_t>(c ^ 90), static_cast<uint8_t>(a)});
        }
    }
    std::vector<uint8_t> bytes = straightPng(straight);
    ASSERT_FALSE(bytes.empty());
    auto decoded = Image::decodePng(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.has_value());
    for (int a = 0; a < 256; ++a) {
        for (int c = 0; c < 256; ++c) {
            Color4B s = straight.pixel(c, a);
            ASSERT_EQ(decoded->pixel(c, a), test::premul(s.r, s.g, s.b, s.a))
                << c << " under " << a;
        }
    }
}

// A loader decodes file after file into one scratch image: each decode leaves exactly that
// file's pixels, bigger or smaller than the one before, and a failed one leaves it empty.
TEST(Image, DecodingIntoAScratchImageGivesEachFileItsOwnPixels) {
    const Image big = gradientImage(40, 30), small = gradientImage(7, 5);
    const Image wide = gradientImage(33, 2);
    Image scratch;
    // The order makes the scratch image shrink from 1200 pixels to 35, grow to 66 and then to 1200
    // again, so leftovers of a larger image and a buffer that is too short would both show.
    for (const Image* want : {&big, &small, &wide, &big}) {
        auto bytes = want->encodePng();
        ASSERT_TRUE(bytes);
        // A fresh decode is the yardstick, as the source pixels may differ by one after the round
        // trip.
        std::optional<Image> alone = Image::decodePng(bytes->data(), bytes->size());
        ASSERT_TRUE(alone);
        ASSERT_TRUE(Image::decodePngInto(bytes->data(), bytes->size(), scratch));
        EXPECT_EQ(scratch.width, want->width);
        EXPECT_EQ(scratch.height, want->height);
        EXPECT_TRUE(scratch.pixels == alone->pixels) << want->width << "x" << want->height;
    }
    auto cut = small.encodePng();
    ASSERT_TRUE(cut);
    // The scratch image still holds the 40 x 30 picture from the loop's last turn, so the checks
    // below prove that a failed decode drops old pixels and does not leave them in place.
    EXPECT_FALSE(Image::decodePngInto(cut->data(), cut->size() / 2, scratch));
    EXPECT_TRUE(scratch.empty());
    EXPECT_TRUE(scratch.pixels.empty());
}

TEST(Image, DecodePngFileReadsTheWholeFile) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("ve_image_file_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<uint8_t> bytes =
        test::encodeSample({"Rgba8", kRgba, 8, false, false, 0, false, 300, 200});
    ASSERT_FALSE(bytes.empty());
    {
        // The inner block closes the stream, and so flushes it, before the file is read back.
        std::ofstream out(dir / "big.png", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    auto fromFile = Image::decodePngFile((dir / "big.png").string());
    auto fromMemory = Image::decodePng(bytes.data(), bytes.size());
    ASSERT_TRUE(fromFile.has_value() && fromMemory.has_value());
    EXPECT_EQ(fromFile->pixels, fromMemory->pixels);
    EXPECT_FALSE(Image::decodePngFile((dir / "missing.png").string()).has_value());
    EXPECT_FALSE(Image::decodePngFile(dir.string()).has_value()) << "a folder is no image";
    fs::remove_all(dir);
}

// PNG stores its integers with the high byte first. Each byte is widened to uint32_t before
// shifting, because a plain uint8_t would become a signed int and a high byte of 128 or more would
// overflow it at a shift of 24.
uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
// The inverse of be32; each cast keeps the lowest eight bits. 100000 is 0x000186A0 and is written
// as 00 01 86 A0.
void putBe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}
// Rewrites the IHDR size of a PNG and fixes its CRC, so only the size is wrong.
void setHeaderSize(std::vector<uint8_t>& png, uint32_t w, uint32_t h) {
    // The offsets follow from the fixed start of a PNG: signature at 0, IHDR length at 8, type at
    // 12, width at 16, height at 20, five more bytes of settings, CRC at 29. The vector must hold
    // at least these 33 bytes.
    putBe32(&png[16], w);
    putBe32(&png[20], h);
    // Has to come after both sizes are written. A chunk's CRC covers its type and data but not its
    // length: 4 + 13 = 17 bytes from offset 12.
    putBe32(&png[29], static_cast<uint32_t>(crc32(0, &png[12], 17)));
}

// Each value is one way to spoil a good file. A new one needs a name in damageName, a case in the
// HostilePng test and an entry in its list of values; without the case the file stays intact and
// the test fails.
enum class Damage {
    Truncated,
    HalfTruncated,
    BadHeaderCrc,
    BadDataCrc,
    BadZlibChecksum,
    HugeSize,
    ZeroSize,
    Junk
};

const char* damageName(Damage d) {
    switch (d) {
        case Damage::Truncated:
            return "Truncated";
        case Damage::HalfTruncated:
            return "HalfTruncated";
        case Damage::BadHeaderCrc:
            return "BadHeaderCrc";
        case Damage::BadDataCrc:
            return "BadDataCrc";
        case Damage::BadZlibChecksum:
            return "BadZlibChecksum";
        case Damage::HugeSize:
            return "HugeSize";
        case Damage::ZeroSize:
            return "ZeroSize";
        case Damage::Junk:
            return "Junk";
    }
    // Reached only by a value outside the enum, as each named one returns above.
    return "Unknown";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Damage; it makes failures show the name where they would show raw bytes.
void PrintTo(Damage d, std::ostream* os) {
    *os << damageName(d);
}

class HostilePng : public ::testing::TestWithParam<Damage> {};

TEST_P(HostilePng, IsRejectedWithoutCrashing) {
    auto good = gradientImage(64, 64).encodePng();
    ASSERT_TRUE(good.has_value());
    std::vector<uint8_t> bytes = *good;
    // An IHDR chunk always holds 13 bytes of data. This confirms the layout on which the fixed
    // offsets below rely.
    ASSERT_EQ(be32(&bytes[8]), 13u);
    switch (GetParam()) {
        case Damage::Truncated:
            // Keeps the 33 bytes of signature and header plus 7 of the next chunk, which is one
            // short of that chunk's length and type.
            bytes.resize(40);
            break;
        case Damage::HalfTruncated:
            bytes.resize(bytes.size() / 2);
            break;
        case Damage::BadHeaderCrc:
            // Byte 29 is the first of the header's CRC. An XOR with a value other than zero is
            // certain to change it, whatever it was.
            bytes[29] ^= 0xff;
            break;
        case Damage::BadDataCrc:
            bytes[bytes.size() - 12 - 1] ^= 0x55;  // the IDAT chunk's CRC (IEND is 12 bytes)
            break;
        case Damage::BadZlibChecksum:
            // Counting from the end: 12 bytes of IEND, 4 of the IDAT chunk's CRC, then the
            // payload's last byte, where the zlib stream keeps its checksum.
            bytes[bytes.size() - 12 - 5] ^= 0x55;  // last byte of the IDAT payload
            break;
        case Damage::HugeSize:
            // The header's CRC is right, so the size itself must cause the refusal. At four bytes
            // a pixel it would call for 40,000,000,000 bytes.
            setHeaderSize(bytes, 100000, 100000);
            break;
        case Damage::ZeroSize:
            // PNG does not allow a width or height of zero; the height stays true so that only the
            // width is at fault.
            setHeaderSize(bytes, 0, 64);
            break;
        case Damage::Junk:
            // Starts at 8 to keep the signature, so the decoder gets as far as reading chunks. The
            // first length it meets is F8 17 36 55, far over the format's limit of 2^31 - 1.
            for (size_t i = 8; i < bytes.size(); ++i)
                bytes[i] = static_cast<uint8_t>(i * 31);
            break;
    }
    EXPECT_FALSE(Image::decodePng(bytes.data(), bytes.size()).has_value());
}

INSTANTIATE_TEST_SUITE_P(Damages, HostilePng,
                         ::testing::Values(Damage::Truncated, Damage::HalfTruncated,
                                           Damage::BadHeaderCrc, Damage::BadDataCrc,
                                           Damage::BadZlibChecksum, Damage::HugeSize,
                                           Damage::ZeroSize, Damage::Junk),
                         [](const auto& info) { return std::string(damageName(info.param)); });

TEST(Image, RejectsSizesAboveTheCap) {
    auto good = Image(4, 4, {1, 2, 3, 255}).encodePng();
    ASSERT_TRUE(good.has_value());
    std::vector<uint8_t> bytes = *good;
    // Only the width goes one past the cap, and the CRC is rebuilt, so a damaged header cannot be
    // what gets the file refused.
    setHeaderSize(bytes, Image::kMaxSide + 1, 4);
    EXPECT_FALSE(Image::decodePng(bytes.data(), bytes.size()).has_value());
    EXPECT_FALSE(Image::decodePng(nullptr, 0).has_value());
}

TEST(Image, SavePngWritesAReadableFileAndReplacesAnOldOne) {
    fs::path dir = fs::temp_directory_path() / ("ve_image_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(Image(3, 5, {10, 20, 30, 255}).savePng(path));
    // Saves over the first file. The two sizes differ, so the size read back tells which of the
    // images the path now holds.
    ASSERT_TRUE(Image(7, 2, {0, 0, 0, 0}).savePng(path));
    auto size = readPngSize(path);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(*size, Size(7, 2));
    int files = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
    // savePng does not create missing folders; it reports failure by returning false.
    EXPECT_FALSE(Image(2, 2).savePng((dir / "no_such_dir" / "x.png").string()));
    fs::remove_all(dir);
}

TEST(Image, FlipVerticallyReversesRows) {
    // With three rows the first and last change places and the middle one is its own mirror; reds
    // of 1 and 3 tell the ends apart.
    Image image(1, 3);
    image.setPixel(0, 0, {1, 0, 0, 255});
    image.setPixel(0, 2, {3, 0, 0, 255});
    image.flipVertically();
    EXPECT_EQ(image.pixel(0, 0).r, 3);
    EXPECT_EQ(image.pixel(0, 2).r, 1);
}

}  // namespace
}  // namespace ve
