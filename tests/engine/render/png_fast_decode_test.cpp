// The fast decode of 8-bit RGBA PNGs: every row filter, split streams and harmless chunks give
// libpng's pixels; anything unusual or damaged is declined, so libpng decodes it as before.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/PngFastDecode.h"
#include "tests/support/PngSamples.h"

namespace ve {
namespace {

// The test tables fill this by position, as in {PNG_ALL_FILTERS, 0, false, true} for a gamma file,
// so moving or inserting a field silently changes what the cases test.
struct Written {
    int filter = PNG_ALL_FILTERS;  // the row filters libpng may choose from
    size_t chunkBytes = 0;         // IDAT size when not 0: the stream split over many chunks
    bool text = false;             // a tEXt chunk before the image data
    bool gamma = false;            // a gAMA chunk (changes colours: not the fast kind)
    bool interlaced = false;
    int width = 53;
    int height = 31;
};

// libpng calls this for each piece of output; the io pointer is the vector that encode() gave to
// png_set_write_fn.
void append(png_structp png, png_bytep data, size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Nothing to flush in memory, but it must be passed: given a null flush, libpng falls back to one
// that treats the io pointer as a FILE.
void flush(png_structp) {}

bool writeRgba(png_structp png, png_infop info, const Written& w,
               std::vector<std::vector<uint8_t>>& rows) {
    // libpng reports an error by jumping back here with a non-zero value; the false then makes
    // encode() return an empty file.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, w.width, w.height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 w.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, w.filter);
    // libpng emits an IDAT each time this buffer fills, so 64 cuts the stream into chunks of at
    // most 64 bytes. It has to be set before writing starts.
    if (w.chunkBytes != 0)
        png_set_compression_buffer_size(png, w.chunkBytes);
    // Fixed point with 100000 as 1.0: a gamma of 0.7.
    if (w.gamma)
        png_set_gAMA_fixed(png, info, 70000);
    png_text text{};
    if (w.text) {
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("Comment");
        text.text = const_cast<char*>("art");
        png_set_text(png, info, &text, 1);
    }
    // Writes the chunks set so far, so gAMA and tEXt must be set above; a text set later would
    // land after the image data.
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    // Runs all seven Adam7 passes itself when interlaced, so both layouts need just one pointer
    // per full row.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    return true;
}

// An RGBA8 file whose pixels run over every value, with translucent and clear pixels.
std::vector<uint8_t> encode(const Written& w) {
    std::vector<std::vector<uint8_t>> rows(w.height, std::vector<uint8_t>(w.width * 4));
    for (int y = 0; y < w.height; ++y) {
        for (int x = 0; x < w.width; ++x) {
            // Wraps modulo 256: x = 1, y = 2, c = 3 gives 37 + 118 + 303 + 6 = 464, stored as 208.
            for (int c = 0; c < 4; ++c)
                rows[y][x * 4 + c] = static_cast<uint8_t>(x * 37 + y * 59 + c * 101 + x * y * 3);
            // The colour stays under the zero alpha, so the decoders must also agree on clear
            // pixels that hold colour. Pixel (0, 0) is one, which makes the "one pixel" case
            // entirely clear.
            if ((x + y) % 7 == 0)
                rows[y][x * 4 + 3] = 0;
        }
    }
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info) {
        png_set_write_fn(png, &out, &append, &flush);
        if (!writeRgba(png, info, w, rows))
            out.clear();
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

// Gives only the verdict, accepted or declined; the pixels are compared through Image::decodePng.
bool fastDecodes(const std::vector<uint8_t>& bytes) {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    return decodeRgba8Png(bytes.data(), bytes.size(), Image::kMaxSide, width, height, pixels,
                          nullptr);
}

// Where the first chunk of `type` starts (its length field), or npos.
size_t findChunk(const std::vector<uint8_t>& bytes, const char* type) {
    // Starts past the 8-byte signature; the smallest chunk is 12 bytes: length, type and CRC, with
    // no data.
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                                (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (std::memcmp(&bytes[at + 4], type, 4) == 0)
            return at;
        // The length counts the data alone: from IHDR at 8 with 13 bytes of data, the next chunk
        // is at 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    return std::string::npos;
}

// `at` is the chunk's length field, as findChunk returns it, and must not be npos.
uint32_t chunkLength(const std::vector<uint8_t>& bytes, size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
           (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// The chunk's CRC written again over its (changed) type and data.
void recomputeCrc(std::vector<uint8_t>& bytes, size_t at) {
    const uint32_t length = chunkLength(bytes, at);
    // The CRC covers the type and the data but not the length field, hence length + 4 bytes from
    // at + 4. The length must be final and the four CRC bytes already present, since they are
    // overwritten in place.
    uLong crc = crc32(0, &bytes[at + 4], length + 4);
    for (int i = 0; i < 4; ++i)
        bytes[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

TEST(PngFastDecode, EveryRowFilterSplitStreamsAndTextGiveLibpngsPixels) {
    if (!hasFastPngDecode())
        GTEST_SKIP() << "built without libdeflate";
    const std::vector<std::pair<const char*, Written>> cases = {
        {"none", {PNG_FILTER_NONE}},
        {"sub", {PNG_FILTER_SUB}},
        {"up", {PNG_FILTER_UP}},
        {"average", {PNG_FILTER_AVG}},
        {"paeth", {PNG_FILTER_PAETH}},
        {"adaptive", {PNG_ALL_FILTERS}},
        {"many chunks", {PNG_ALL_FILTERS, 64}},
        {"text", {PNG_ALL_FILTERS, 0, true}},
        {"one pixel", {PNG_ALL_FILTERS, 0, false, false, false, 1, 1}},
        {"one column", {PNG_FILTER_PAETH, 0, false, false, false, 1, 40}},
    };
    // Acceptance is checked apart from the pixels: a file the fast decode declined would still
    // match the reference by way of libpng, and the comparison alone would hide it.
    for (const auto& [name, written] : cases) {
        const std::vector<uint8_t> bytes = encode(written);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(fastDecodes(bytes)) << name;
        std::optional<Image> engine = Image::decodePng(bytes.data(), bytes.size());
        std::optional<Image> reference = test::referenceDecode(bytes.data(), bytes.size());
        ASSERT_TRUE(engine && reference) << name;
        EXPECT_EQ(engine->width, reference->width) << name;
        EXPECT_EQ(engine->height, reference->height) << name;
        EXPECT_EQ(engine->pixels, reference->pixels) << name;
    }
}

// What the fast decode leaves to libpng: colour chunks, interlacing, other kinds, and any
// damage libpng has its own answer to (checksums, a missing end, data beyond the image).
TEST(PngFastDecode, UnusualOrDamagedFilesAreLeftToLibpng) {
    const std::vector<uint8_t> good = encode({});
    // The unedited file must be accepted, or the refusals below would say nothing about the edits.
    ASSERT_TRUE(!hasFastPngDecode() || fastDecodes(good));
    const size_t idat = findChunk(good, "IDAT");
    ASSERT_NE(idat, std::string::npos);
    // The Adler-32 edit needs the whole stream in this one IDAT. The default picture is small
    // enough, 31 * (1 + 53 * 4) = 6603 bytes before compression; a larger one could end its stream
    // in a later chunk.
    const uint32_t idatLength = chunkLength(good, idat);
    using Edit = std::function<std::vector<uint8_t>()>;
    struct Case {
        const char* name;
        Edit edit;
        bool sound = false;  // a good file of another kind: libpng's pixels expected
    };
    const std::vector<Case> cases = {
        {"gamma",
         [] {
             return encode({PNG_ALL_FILTERS, 0, false, true});
         },
         true},
        {"interlaced",
         [] {
             return encode({PNG_ALL_FILTERS, 0, false, false, true});
         },
         true},
        {"rgb",
         [] {
             return test::encodeSample({"Rgb8", PNG_COLOR_TYPE_RGB, 8});
         },
         true},
        {"rgba16",
         [] {
             return test::encodeSample({"Rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16});
         },
         true},
        {"image data CRC",
         [&] {
             std::vector<uint8_t> b = good;
             // The CRC is deliberately left as it was, so it no longer matches the data.
             b[idat + 8 + idatLength / 2] ^= 0x10;
             return b;
         }},
        {"stream checksum",
         [&] {
             std::vector<uint8_t> b = good;
             b[idat + 8 + idatLength - 1] ^= 0x01;  // the Adler-32's last byte
             // With the CRC made right again, only the zlib stream's own checksum is wrong.
             recomputeCrc(b, idat);
             return b;
         }},
        {"bad filter byte",
         [&] {
             // A stored (uncompressed) stream whose first row's filter is 9.
             std::vector<uint8_t> rows(1 + 4, 0);
             // PNG defines row filters 0 to 4 only.
             rows[0] = 9;
             uLongf size = compressBound(rows.size());
             std::vector<uint8_t> z(size);
             // `size` goes in as the capacity and comes back as the bytes written, which the
             // resize then keeps.
             compress2(z.data(), &size, rows.data(), rows.size(), 0);
             z.resize(size);
             // The signature and the whole IHDR chunk, 12 + 13 bytes.
             std::vector<uint8_t> b(good.begin(), good.begin() + 8 + 25);
             // Width and height are big-endian at 16 and 20. The old 53 and 31 fit in the last
             // byte, so the other three are already zero.
             b[16 + 3] = 1, b[20 + 3] = 1;  // 1 x 1
             recomputeCrc(b, 8);
             // One length byte is enough: five stored bytes make a stream of 2 + 5 + 5 + 4 = 16.
             const uint8_t head[8] = {0, 0, 0, static_cast<uint8_t>(z.size()), 'I', 'D', 'A', 'T'};
             b.insert(b.end(), head, head + 8);
             b.insert(b.end(), z.begin(), z.end());
             // Room for the CRC, which recomputeCrc fills in.
             b.insert(b.end(), 4, 0);
             recomputeCrc(b, 8 + 25);
             const size_t end = findChunk(good, "IEND");
             b.insert(b.end(), good.begin() + end, good.end());
             return b;
         }},
        {"no end", [&] { return std::vector<uint8_t>(good.begin(), good.end() - 12); }},
        {"cut short", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + idat + 20); }},
        {"unknown critical chunk",
         [&] {
             std::vector<uint8_t> b(good.begin(), good.begin() + idat);
             // The capital first letter marks a chunk as critical: a decoder that does not know it
             // may not skip it.
             const uint8_t chunk[12] = {0, 0, 0, 0, 'X', 'Y', 'Z', 'W', 0, 0, 0, 0};
             b.insert(b.end(), chunk, chunk + 12);
             // In `b` the new chunk starts at `idat`, where the image data stood in `good`.
             recomputeCrc(b, idat);
             b.insert(b.end(), good.begin() + idat, good.end());
             return b;
         }},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = c.edit();
        ASSERT_FALSE(bytes.empty()) << c.name;
        EXPECT_FALSE(fastDecodes(bytes)) << c.name;
        std::optional<Image> engine = Image::decodePng(bytes.data(), bytes.size());
        // Damaged files need only be declined by the fast decode; what libpng then makes of them
        // is not checked.
        if (c.sound) {
            std::optional<Image> reference = test::referenceDecode(bytes.data(), bytes.size());
            ASSERT_TRUE(engine && reference) << c.name;
            EXPECT_EQ(engine->pixels, reference->pixels) << c.name;
        }
    }
}

}  // namespace
}  // namespace ve
