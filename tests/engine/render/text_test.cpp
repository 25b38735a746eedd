// Text rasterisation: which font file a name finds, image sizes, premultiplied colour, lines,
// wrapping and alignment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/TextRasterizer.h"
#include "tests/support/CaseNames.h"

namespace ve {
namespace {

namespace fs = std::filesystem;

// Runs the text rasteriser on two DejaVu files copied under other names into a temporary folder,
// which is made the only search path. SetUp saves the old paths and sends log messages into
// lines_, so a test can tell what was reported; TearDown undoes both. The tests render short
// strings, mostly through style(), and look at the returned image's size or pixels, with
// inkColumns giving the horizontal extent of the ink. The expected sizes rest on the copy named
// "Marker Felt.ttf" being monospaced.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(TextRasterizer::kFallbackFont))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("ve_text_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Stand-ins for the shipped fonts, so the lookup by file and by family is seen.
        fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                      dir_ / "Marker Felt.ttf", fs::copy_options::overwrite_existing);
        fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                      dir_ / "Arial Rounded MT Bold.ttf", fs::copy_options::overwrite_existing);
        saved_ = FileUtils::instance().getSearchPaths();
        FileUtils::instance().setSearchPaths({dir_.string()});
        Log::resetMissingAssets();
        Log::setSink(
            [this](LogLevel, const std::string&, const std::string& m) { lines_.push_back(m); });
    }
    void TearDown() override {
        // gtest calls TearDown after a skipped SetUp too. dir_ is then still empty, and going on
        // would replace the real search paths with the empty saved_.
        if (dir_.empty())
            return;
        // The sink holds a pointer to this fixture, so it has to go before the fixture does.
        Log::setSink({});
        Log::resetMissingAssets();
        FileUtils::instance().setSearchPaths(saved_);
        fs::remove_all(dir_);
    }
    static TextStyle style(float size, Color4B color = Color4B::WHITE) {
        TextStyle s;
        s.font = "Marker Felt.ttf";
        s.size = size;
        s.color = color;
        return s;
    }
    // Columns [first, last] holding any ink; -1 when none.
    static std::pair<int, int> inkColumns(const Image& image) {
        int first = -1, last = -1;
        for (int x = 0; x < image.width; ++x) {
            for (int y = 0; y < image.height; ++y) {
                if (image.pixel(x, y).a > 0) {
                    // One inked pixel settles a column, hence the break. `first` is set once while
                    // `last` keeps moving: ink in columns 3, 4 and 9 gives {3, 9}, gaps ignored.
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
            }
        }
        return {first, last};
    }

    fs::path dir_;
    std::vector<std::string> saved_;
    std::vector<std::string> lines_;
};

TEST_F(TextTest, NamesResolveToAssetsThenFontconfigThenTheFallback) {
    TextRasterizer& t = TextRasterizer::instance();
    EXPECT_EQ(t.resolveFont("Marker Felt.ttf"), (dir_ / "Marker Felt.ttf").string());
    // Asked for without its extension, the name still finds the .ttf file in the search path.
    EXPECT_EQ(t.resolveFont("Arial Rounded MT Bold"),
              (dir_ / "Arial Rounded MT Bold.ttf").string());
    EXPECT_EQ(t.resolveFont("DejaVu Sans Mono"),
              "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    // An unknown family falls back without a log line, while an unknown file name, below, is
    // reported, and only once for two requests.
    EXPECT_EQ(t.resolveFont("No Such Family At All"), TextRasterizer::kFallbackFont);
    EXPECT_TRUE(lines_.empty());
    EXPECT_EQ(t.resolveFont("Gone.ttf"), TextRasterizer::kFallbackFont);
    EXPECT_EQ(t.resolveFont("Gone.ttf"), TextRasterizer::kFallbackFont);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0], "missing asset Gone.ttf");
}

TEST_F(TextTest, ColourIsPremultipliedByCoverage) {
    auto black = TextRasterizer::instance().render("50000", style(45, {0, 0, 0, 255}));
    auto white = TextRasterizer::instance().render("50%", style(30, {255, 255, 255, 255}));
    ASSERT_TRUE(black && white);
    int inked = 0, partial = 0;
    for (int y = 0; y < white->height; ++y) {
        for (int x = 0; x < white->width; ++x) {
            // The two images differ in size (45 against 30 points), so the modulo wraps the
            // coordinates to stay inside the black one.
            Color4B p = white->pixel(x, y), q = black->pixel(x % black->width, y % black->height);
            // With white text each premultiplied channel equals the alpha: a half covered pixel
            // reads 128, 128, 128, 128, where unmultiplied colour would read 255, 255, 255, 128.
            // Black stays 0 at any coverage.
            ASSERT_TRUE(p.r == p.a && p.g == p.a && p.b == p.a);
            ASSERT_TRUE(q.r == 0 && q.g == 0 && q.b == 0);
            inked += p.a > 0;
            partial += p.a > 0 && p.a < 255;
        }
    }
    EXPECT_GT(inked, 50);
    EXPECT_GT(partial, 0) << "edges are anti-aliased";
}

TEST_F(TextTest, SizeFollowsPointSizeAndLineCount) {
    TextRasterizer& t = TextRasterizer::instance();
    auto one = t.render("30", style(20));
    auto big = t.render("30", style(40));
    auto two = t.render("30\n29", style(20));
    ASSERT_TRUE(one && big && two);
    // A monospaced stand-in: two digits are about 1.2 em wide.
    EXPECT_NEAR(one->width, 24, 3);
    EXPECT_NEAR(one->height, 24, 3);
    EXPECT_NEAR(big->width, 2 * one->width, 3);
    EXPECT_NEAR(big->height, 2 * one->height, 3);
    EXPECT_EQ(two->width, one->width);
    // For a 24 px line the bound is 36, which a second line at the same size has to pass.
    EXPECT_GT(two->height, one->height * 3 / 2);
    // Measuring has to agree exactly with rendering, so a layout can be made before there is an
    // image.
    auto measured = t.measure("30\n29", style(20));
    ASSERT_TRUE(measured.has_value());
    EXPECT_EQ(*measured, Size(two->width, two->height));
    // Empty text is a success holding an empty image, distinct from the nullopt of a failed
    // render.
    auto empty = t.render("", style(20));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST_F(TextTest, WrapsAtSpacesWithinTheGivenWidth) {
    TextStyle s = style(20);
    // A height of 0 leaves the height to the text, so the image grows with the number of lines.
    s.dimensions = Size(60, 0);
    auto wrapped = TextRasterizer::instance().render("aaa bbb ccc", s);
    // One line gives the unit of height: at 24 px the bound of 5/2 is 60, passed by three lines
    // (72) but not by two (48).
    auto single = TextRasterizer::instance().render("aaa", style(20));
    ASSERT_TRUE(wrapped && single);
    EXPECT_EQ(wrapped->width, 60);
    // Each word is 36 px wide: "aaa bbb" (84) does not fit in 60, so three lines.
    EXPECT_GT(wrapped->height, single->height * 5 / 2);
    EXPECT_LE(inkColumns(*wrapped).second, 59);
}

struct AlignCase {
    // Both bounds are inclusive and count image columns from the left edge.
    TextHAlign align;
    int minFirst, maxFirst;
};

// gtest finds this by argument-dependent lookup, so it has to stay in AlignCase's namespace.
void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << "alignment " << static_cast<int>(c.align) << ", the first line starting at "
        << c.minFirst << " to " << c.maxFirst;
}

class TextAlignTest : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, InkSitsWhereTheAlignmentSays) {
    TextStyle s = style(20);
    s.dimensions = Size(200, 40);
    s.hAlign = GetParam().align;
    auto image = TextRasterizer::instance().render("MM", s);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 200);
    EXPECT_EQ(image->height, 40);
    // "MM" is about 24 px wide in an image of 200, so its left edge is expected near 0, (200 - 24)
    // / 2 = 88 or 200 - 24 = 176. The ranges leave room for the blank margin beside the glyphs.
    auto [first, last] = inkColumns(*image);
    EXPECT_GE(first, GetParam().minFirst);
    EXPECT_LE(first, GetParam().maxFirst);
    EXPECT_LT(last - first, 30);
}

INSTANTIATE_TEST_SUITE_P(Aligns, TextAlignTest,
                         ::testing::Values(AlignCase{TextHAlign::Left, 0, 3},
                                           AlignCase{TextHAlign::Center, 85, 92},
                                           AlignCase{TextHAlign::Right, 170, 178}),
                         vp::test::PrintedName());

TEST_F(TextTest, VerticalAlignmentPlacesTheBlock) {
    TextStyle s = style(20);
    s.dimensions = Size(50, 100);
    // The topmost row with ink, or -1 for a blank image.
    auto rowOfInk = [](const Image& image) {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (image.pixel(x, y).a > 0)
                    return y;
            }
        }
        return -1;
    };
    s.vAlign = TextVAlign::Top;
    int top = rowOfInk(*TextRasterizer::instance().render("M", s));
    s.vAlign = TextVAlign::Center;
    int mid = rowOfInk(*TextRasterizer::instance().render("M", s));
    s.vAlign = TextVAlign::Bottom;
    int bottom = rowOfInk(*TextRasterizer::instance().render("M", s));
    EXPECT_LT(top, 10);
    EXPECT_NEAR(mid, top + 38, 2);  // (100 - 24) / 2
    // All the spare height, 100 - 24 = 76, lies above the block.
    EXPECT_NEAR(bottom, top + 76, 2);
}

}  // namespace
}  // namespace ve
