// The PNG layout reader: a trimmed file's stored size, whole size and offset from its oFFs and
// vpAg chunks, and every malformed or ill-fitting trim taken as an untrimmed image with one
// warning per file, never a failure to read the image.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/ImageInfo.h"
#include "engine/base/Log.h"
#include "tests/support/TestImages.h"

namespace ve {
namespace {

using test::offsetChunk;
using test::pageChunk;
using test::PngChunk;

// Each row gives the chunks to put into a 10 x 6 PNG and the layout and warning the reader must
// produce from them. The fixture gives the row a directory of its own and collects the logger's
// image warnings; the test then writes the file, reads it twice and compares sizes, position and
// warning count. A separate byte-level test leaves the file system out and hands the reader
// cut-off and falsified buffers directly.
struct LayoutCase {
    const char* name;
    std::vector<PngChunk> chunks;  // after IHDR of a 10 x 6 image
    bool trimmed;                  // read as a 10 x 6 piece of a 40 x 30 image at `origin`
    bool warns;
    // Read only when trimmed is true. A row whose chunks place the piece elsewhere must override
    // it, as the page-only row does with (0, 0).
    Vec2 origin{5, 7};
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<LayoutCase> layoutCases() {
    // A trim holds only if the stored piece fits the page: 5 + 10 = 15 of 40 across and 7 + 6 = 13
    // of 30 down is accepted, while an x offset of 31 reaches 41 and is refused. With 0x7fffffff
    // the same sum no longer fits a signed 32-bit integer, so the check must not wrap. An offset
    // without a page is silent, a page without an offset means (0, 0), and a repeated page is
    // refused even though both copies agree.
    return {
        {"TrimmedFile", {offsetChunk(5, 7), pageChunk(40, 30)}, true, false},
        {"PageFirst", {pageChunk(40, 30), offsetChunk(5, 7)}, true, false},
        {"NoChunks", {}, false, false},
        {"OffsetAlonePlacesForPrint", {offsetChunk(5, 7)}, false, false},
        {"PageAloneIsAtTheOrigin", {pageChunk(40, 30)}, true, false, Vec2(0, 0)},
        {"PageSmallerThanStored", {offsetChunk(0, 0), pageChunk(8, 30)}, false, true},
        {"OffsetPushesOutOfPage", {offsetChunk(31, 7), pageChunk(40, 30)}, false, true},
        {"NegativeOffset", {offsetChunk(-1, 7), pageChunk(40, 30)}, false, true},
        {"HugeOffset", {offsetChunk(0x7fffffff, 7), pageChunk(40, 30)}, false, true},
        {"OffsetInMicrometres", {offsetChunk(5, 7, 1), pageChunk(40, 30)}, false, true},
        {"PageUnitNotZero", {offsetChunk(5, 7), pageChunk(40, 30, 1)}, false, true},
        {"ZeroPage", {offsetChunk(0, 0), pageChunk(0, 0)}, false, true},
        {"HugePage", {offsetChunk(0, 0), pageChunk(100000, 30)}, false, true},
        {"ShortOffsetChunk", {PngChunk{"oFFs", {0, 0, 0, 5}}, pageChunk(40, 30)}, false, true},
        {"LongPageChunk",
         {offsetChunk(5, 7), PngChunk{"vpAg", std::vector<uint8_t>(12, 0)}},
         false,
         true},
        {"RepeatedPage", {offsetChunk(5, 7), pageChunk(40, 30), pageChunk(40, 30)}, false, true},
        {"TrimAfterALongChunk",
         {PngChunk{"iTXt", std::vector<uint8_t>(5000, 'b')}, offsetChunk(5, 7), pageChunk(40, 30)},
         true,
         false},
        {"OtherChunksBetween",
         {PngChunk{"tEXt", std::vector<uint8_t>(300, 'a')}, offsetChunk(5, 7),
          PngChunk{"gAMA", {0, 1, 0x86, 0xa0}}, pageChunk(40, 30)},
         true,
         false},
    };
}

class PngLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, and the row name gives each file its own path,
        // so the once-per-file warning of one row cannot use up that of another.
        dir_ = std::filesystem::temp_directory_path() /
               ("ve-layout-" + std::to_string(::getpid()) + "-" + GetParam().name);
        std::filesystem::create_directories(dir_);
        Log::setSink([this](LogLevel level, const std::string& tag, const std::string& message) {
            if (level == LogLevel::Warning && tag == "image")
                warnings_.push_back(message);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before warnings_ is destroyed.
        Log::setSink({});
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path dir_;
    std::vector<std::string> warnings_;
};

TEST_P(PngLayout, ReadsTheTrimOrTakesTheStoredPixelsAsTheWholeImage) {
    const LayoutCase& c = GetParam();
    const std::string path = (dir_ / "image.png").string();
    ASSERT_TRUE(test::writePngWithChunks(path, Image(10, 6, {10, 20, 30, 255}), c.chunks));

    std::optional<ImageLayout> layout = readPngLayout(path);
    ASSERT_TRUE(layout) << "the image itself is always readable";
    EXPECT_EQ(layout->storedSize, Size(10, 6));
    EXPECT_EQ(layout->isTrimmed(), c.trimmed);
    if (c.trimmed) {
        EXPECT_EQ(layout->logicalSize, Size(40, 30));
        EXPECT_EQ(layout->storedRect(), Rect(c.origin, Size(10, 6)));
    } else {
        EXPECT_EQ(layout->logicalSize, Size(10, 6));
        EXPECT_EQ(layout->storedOrigin, Vec2::ZERO);
    }
    // Must stop the test on a mismatch, because warnings_[0] is read next.
    ASSERT_EQ(warnings_.size(), c.warns ? 1u : 0u);
    if (c.warns) {
        EXPECT_NE(warnings_[0].find(path), std::string::npos) << "the warning names the file";
    }

    // Read again: the same answer, and no second warning for the same file.
    std::optional<ImageLayout> again = readPngLayout(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->storedRect(), layout->storedRect());
    EXPECT_EQ(again->logicalSize, layout->logicalSize);
    EXPECT_EQ(warnings_.size(), c.warns ? 1u : 0u);
    EXPECT_EQ(readPngSize(path), std::optional<Size>(Size(10, 6)));
}

INSTANTIATE_TEST_SUITE_P(Chunks, PngLayout, ::testing::ValuesIn(layoutCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Hostile bytes: every prefix of a trimmed file, and chunk lengths that point far away or
// loop, end the scan without reading outside the input.
TEST(PngLayoutBytes, TruncatedAndLyingFilesNeverReadOutside) {
    std::optional<std::vector<uint8_t>> png = Image(10, 6, {1, 2, 3, 255}).encodePng();
    ASSERT_TRUE(png);
    const std::vector<uint8_t> trimmed =
        test::withChunksAfterHeader(*png, {offsetChunk(5, 7), pageChunk(40, 30)});
    ASSERT_FALSE(trimmed.empty());
    for (size_t n = 0; n <= trimmed.size(); ++n) {
        // The copy ends exactly at n, so a read past the end leaves the allocation, where a memory
        // checker can see it, instead of landing in the rest of trimmed.
        std::vector<uint8_t> prefix(trimmed.begin(), trimmed.begin() + n);
        std::optional<ImageLayout> layout = readPngLayout(prefix.data(), prefix.size(), "prefix");
        // The size is known once 24 bytes are there: 8 of signature, 4 of chunk length, 4 of chunk
        // type, then 4 each of width and height.
        EXPECT_EQ(layout.has_value(), n >= 24) << n;
        // The closing IEND chunk takes 12 bytes (length, type and checksum, no data), so from here
        // on both trim chunks are complete.
        if (layout && n >= trimmed.size() - 12) {
            EXPECT_TRUE(layout->isTrimmed()) << n;
        }
    }
    std::vector<uint8_t> lying = trimmed;
    // The signature (8 bytes) and IHDR (4 + 4 + 13 + 4) fill bytes 0 to 32, so byte 33 is the top
    // byte of the next chunk's big-endian length.
    lying[33] = 0x7f, lying[34] = 0xff;  // the first chunk after IHDR claims ~2 GiB
    std::optional<ImageLayout> layout = readPngLayout(lying.data(), lying.size(), "lying");
    ASSERT_TRUE(layout);
    EXPECT_FALSE(layout->isTrimmed());
    EXPECT_FALSE(readPngLayout(nullptr, 0, "null"));
}

}  // namespace
}  // namespace ve
