// Render targets and screen capture: drawing into a target inside and outside a frame, the
// erasing blend, clears, read-back orientation and the PNG written with alpha; and the same
// objects with drawing off; what a target knows it holds (a table of clears, passes and outside
// work), and frames showing a target reused across frames, the same with fill culling on and off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/base/ImageInfo.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/GLSurface.h"
#include "engine/render/RenderTarget.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace ve {
namespace {

namespace fs = std::filesystem;
using test::near;
using test::premul;
using test::probe;
using test::rectQuad;

// Draws quads into offscreen targets and into the fixture's frame, then checks the pixels by
// direct read-back, through a saved PNG, or by showing the target's texture in the frame. Between
// a target's begin and end the renderer's quads go to that target, and its contents are read after
// end. Colours are compared in premultiplied form. Two row orders are in play: probe counts rows
// from the bottom, like the world, while Image::pixel counts them from the top, like a file. The
// last test runs the same calls with no GL surface.
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Color4B kClear{0, 0, 0, 0};

// Adds a scratch directory for the PNG files to the GL fixture. Its name holds the process id, so
// test processes running in parallel do not delete each other's files.
class RenderTargetTest : public test::GLTest {
protected:
    void SetUp() override {
        test::GLTest::SetUp();
        dir_ = fs::temp_directory_path() / ("ve_target_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when an assertion ended the test early or SetUp was
        // skipped, so the directory goes in those cases too.
        fs::remove_all(dir_);
        test::GLTest::TearDown();
    }
    fs::path dir_;
};

TEST_F(RenderTargetTest, ErasingBlendCutsAlphaOutOfTheTarget) {
    RefPtr<RenderTarget> target = RenderTarget::create(32, 32);
    ASSERT_TRUE(target);
    ASSERT_NE(target->getFramebuffer(), 0u);
    // Opaque white puts 255 in every channel, so whatever the erasing quads take away can be read
    // off directly.
    target->beginWithClear(renderer_.get(), 1, 1, 1, 1);
    // Full erase on the left half, a half erase on the top right quarter.
    renderer_->addQuad(0, rectQuad(0, 0, 16, 32, {0, 0, 0, 255}), nullptr, nullptr,
                       BlendFunc::ERASE);
    // Erasing scales what is there by one minus the quad's alpha: 255 * (1 - 128 / 255) = 127.
    // Colour falls along with alpha, which keeps the pixel premultiplied.
    renderer_->addQuad(0, rectQuad(16, 16, 16, 16, {0, 0, 0, 128}), nullptr, nullptr,
                       BlendFunc::ERASE);
    target->end(renderer_.get());
    auto image = target->readPixels();
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(near(probe(*image, 5, 5), kClear));
    EXPECT_TRUE(near(probe(*image, 24, 24), {127, 127, 127, 127}));
    EXPECT_TRUE(near(probe(*image, 24, 5), {255, 255, 255, 255}));
}

TEST_F(RenderTargetTest, TargetDrawnDuringAFrameLeavesTheFrameAloneAndCanBeShownInIt) {
    RefPtr<RenderTarget> target = RenderTarget::create(16, 16);
    renderer_->beginFrame();
    renderer_->addQuad(0, rectQuad(0, 0, 64, 64, kBlue), nullptr, nullptr, {});
    // Opened while the frame already holds the blue quad, which must neither land in the target
    // nor be lost from the frame.
    target->beginWithClear(renderer_.get(), 0, 0, 0, 0);
    renderer_->addQuad(0, rectQuad(0, 0, 8, 16, kRed), nullptr, nullptr, {});
    target->end(renderer_.get());
    // Only the red quad belongs to the target's pass; the blue one still waits for the frame's
    // own.
    EXPECT_EQ(renderer_->lastPassStats().quads, 1u);
    // The target's texture has its first row at the bottom: v = 0 at the bottom.
    Quad shown = rectQuad(32, 32, 32, 32);
    // rectQuad gives the top corners v = 0, so exchanging v between bottom and top on both sides
    // puts v = 0 at the bottom.
    std::swap(shown.bl.v, shown.tl.v);
    std::swap(shown.br.v, shown.tr.v);
    // Global z 1 places it over the blue quad. The 16-pixel target is shown 32 units wide, so its
    // red half, x 0 to 8, covers x 32 to 48 of the frame.
    renderer_->addQuad(1, shown, target->getTexture(), nullptr, {});
    renderer_->endFrame();
    // Counts the blue quad and the shown texture, but not the quad drawn into the target.
    EXPECT_EQ(renderer_->lastFrameStats().quads, 2u);
    Image f = frame();
    EXPECT_TRUE(near(probe(f, 10, 10), kBlue));
    EXPECT_TRUE(near(probe(f, 40, 50), kRed));   // left half of the target
    EXPECT_TRUE(near(probe(f, 56, 50), kBlue));  // transparent right half shows the frame
}

TEST_F(RenderTargetTest, DesignSizedTargetSavesAPngWithAlphaTheRightWayUp) {
    RefPtr<RenderTarget> target = RenderTarget::create(640, 1136);
    ASSERT_TRUE(target);
    target->beginWithClear(renderer_.get(), 0, 0, 0, 0);
    // Half-transparent green near the top left of the world, opaque red at the bottom right.
    renderer_->addQuad(0, rectQuad(0, 1036, 100, 100, premul(0, 255, 0, 128)), nullptr, nullptr,
                       {});
    renderer_->addQuad(0, rectQuad(540, 0, 100, 100, kRed), nullptr, nullptr, {});
    target->end(renderer_.get());
    std::string path = (dir_ / "Drawing_Photo_1.png").string();
    ASSERT_TRUE(target->saveToFile(path));
    auto size = readPngSize(path);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(*size, Size(640, 1136));
    auto image = Image::decodePngFile(path);
    ASSERT_TRUE(image.has_value());
    // File rows run top to bottom.
    EXPECT_TRUE(near(image->pixel(50, 50), premul(0, 255, 0, 128)));
    // The red quad spans world y 0 to 100, which in a picture 1136 rows high becomes file rows
    // 1036 to 1135.
    EXPECT_TRUE(near(image->pixel(600, 1100), kRed));
    EXPECT_TRUE(near(image->pixel(320, 568), kClear));
}

TEST_F(RenderTargetTest, ProjectionRectChoosesTheWorldDrawn) {
    RefPtr<RenderTarget> target = RenderTarget::create(10, 10);
    target->setProjectionRect(Rect(100, 200, 20, 20));  // 2 world units a pixel
    target->beginWithClear(renderer_.get(), 0, 0, 0, 0);
    // The 10-unit quad covers 5 pixels from the lower left corner, so pixel (2, 2) is inside it
    // and (7, 7) is not.
    renderer_->addQuad(0, rectQuad(100, 200, 10, 10, kGreen), nullptr, nullptr, {});
    target->end(renderer_.get());
    auto image = target->readPixels();
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(near(probe(*image, 2, 2), kGreen));
    EXPECT_TRUE(near(probe(*image, 7, 7), kClear));
}

TEST_F(RenderTargetTest, ClearReplacesTheContentsAtOnce) {
    RefPtr<RenderTarget> target = RenderTarget::create(8, 8);
    target->clear(1, 0, 0, 0.5f);  // straight colour, stored premultiplied
    auto image = target->readPixels();
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(near(image->pixel(3, 3), {128, 0, 0, 128}));
    // Plain begin adds no clear of its own. The opaque blue gives the second clear something to
    // replace.
    target->begin(renderer_.get());
    renderer_->addQuad(0, rectQuad(0, 0, 8, 8, kBlue), nullptr, nullptr, {});
    target->end(renderer_.get());
    target->clear(0, 0, 0, 0);
    EXPECT_TRUE(near(target->readPixels()->pixel(3, 3), kClear));
}

TEST_F(RenderTargetTest, FrameCaptureWritesTheFrameJustDrawn) {
    // A transparent clear colour lets the file show that alpha is written where nothing was drawn.
    renderer_->setClearColor(Color4F(0, 0, 0, 0));
    renderer_->beginFrame();
    // World y 32 to 64 is the upper half of the frame, hence file rows 0 to 31.
    renderer_->addQuad(0, rectQuad(0, 32, 32, 32, premul(255, 0, 0, 200)), nullptr, nullptr, {});
    renderer_->endFrame();
    std::string path = (dir_ / "Saved_Image.png").string();
    ASSERT_TRUE(captureFrameToPng(surface_.get(), path));
    auto image = Image::decodePngFile(path);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, kSize);
    EXPECT_TRUE(near(image->pixel(10, 10), premul(255, 0, 0, 200)));  // top left in the file
    EXPECT_TRUE(near(image->pixel(10, 50), kClear));
    // The directory "none" was not created, so the write fails and the call reports false.
    EXPECT_FALSE(captureFrameToPng(surface_.get(), (dir_ / "none" / "x.png").string()));
    EXPECT_FALSE(captureFrameToPng(nullptr, path));
}

struct HoldsCase {
    std::string name;
    // In order: 'c' clear to transparent, 'o' clear opaque, 'h' clear at half alpha, 'd' a pass
    // drawing [4, 8) x [10, 20), 'D' one drawing [20, 30) x [2, 6), 'x' a pass with custom
    // work, 'r' a read-back, 'f' its framebuffer handed out, 'n' a pass drawing nothing.
    std::string steps;
    PixelRect visible, opaque;
};

void PrintTo(const HoldsCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderTargetHolds : public RenderTargetTest,
                          public ::testing::WithParamInterface<HoldsCase> {};

TEST_P(RenderTargetHolds, WhatATargetHoldsFollowsItsClearsAndPasses) {
    const HoldsCase& c = GetParam();
    RefPtr<RenderTarget> target = RenderTarget::create(32, 32);
    ASSERT_TRUE(target && target->hasFramebuffer());
    for (char step : c.steps) {
        if (step == 'c' || step == 'o' || step == 'h')
            target->clear(1, 0, 0, step == 'c' ? 0.0f : step == 'o' ? 1.0f : 0.5f);
        if (step == 'd' || step == 'D' || step == 'x' || step == 'n') {
            target->begin(renderer_.get());
            if (step == 'd')
                renderer_->addQuad(0, rectQuad(4, 10, 4, 10, kRed), nullptr, nullptr, {});
            if (step == 'D')
                renderer_->addQuad(0, rectQuad(20, 2, 10, 4, kGreen), nullptr, nullptr, {});
            if (step == 'x')
                renderer_->addCustom(0, [] {});
            if (step == 'n')
                renderer_->addQuad(0, rectQuad(40, 40, 4, 4, kRed), nullptr, nullptr, {});
            target->end(renderer_.get());
        }
        if (step == 'r') {
            EXPECT_TRUE(target->readPixels().has_value());
        }
        if (step == 'f') {
            EXPECT_NE(target->getFramebuffer(), 0u);
        }
    }
    EXPECT_EQ(target->getTexture()->alphaExtent().visible, c.visible);
    EXPECT_EQ(target->getTexture()->alphaExtent().opaque, c.opaque);
    // Whatever it says it holds, nothing of the target shows outside it.
    auto image = target->readPixels();
    ASSERT_TRUE(image.has_value());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Color4B p = probe(*image, x, y);
            const bool inside =
                x >= c.visible.x0 && x < c.visible.x1 && y >= c.visible.y0 && y < c.visible.y1;
            const bool inOpaque =
                x >= c.opaque.x0 && x < c.opaque.x1 && y >= c.opaque.y0 && y < c.opaque.y1;
            if (!inside) {
                ASSERT_EQ(p.a, 0) << x << "," << y;
            }
            if (inOpaque) {
                ASSERT_EQ(p.a, 255) << x << "," << y;
            }
        }
}

const PixelRect kAll{0, 0, 32, 32};

INSTANTIATE_TEST_SUITE_P(Table, RenderTargetHolds,
                         ::testing::Values(HoldsCase{"MadeEmpty", "", {}, {}},
                                           HoldsCase{"DrawnInto", "d", {3, 9, 9, 21}, {}},
                                           HoldsCase{"TwoPasses", "dD", {3, 1, 31, 21}, {}},
                                           HoldsCase{"DrawnThenCleared", "dc", {}, {}},
                                           HoldsCase{"ANothingPass", "n", {}, {}},
                                           HoldsCase{"ClearedOpaque", "o", kAll, kAll},
                                           HoldsCase{"ClearedOpaqueThenDrawn", "od", kAll, {}},
                                           HoldsCase{"ClearedHalfAlpha", "h", kAll, {}},
                                           HoldsCase{"CustomWork", "cx", kAll, {}},
                                           HoldsCase{"ReadBack", "dr", kAll, {}},
                                           HoldsCase{"ReadBackThenCleared", "drc", {}, {}},
                                           HoldsCase{"HandedOutStaysUnknown", "fcd", kAll, {}}),
                         [](const ::testing::TestParamInfo<HoldsCase>& info) {
                             return info.param.name;
                         });

// A target shown over the whole of a 256 x 256 frame as a render texture shows it, over a
// picture: empty, drawn into a corner, drawn into again elsewhere, cleared, then cleared
// opaque. Each frame is the same with fill culling on and off, and culling skips or trims it.
TEST_F(RenderTargetTest, ATargetReusedAcrossFramesShowsTheSameWithFillCulling) {
    constexpr int kBig = 256;
    RefPtr<RenderTarget> frameTarget = RenderTarget::create(kBig, kBig);
    RefPtr<RenderTarget> target = RenderTarget::create(kBig, kBig);
    ASSERT_TRUE(frameTarget && target);
    renderer_->setFrameTarget(frameTarget->getFramebuffer(), kBig, kBig);
    renderer_->setDesignSize(Size(kBig, kBig));
    struct Frame {
        char step;  // '-' nothing, 'd' a red corner drawn, 'D' a green stripe drawn too, 'c'
                    // cleared, 'o' cleared opaque blue
        uint32_t covered, trimmed;
    };
    for (const Frame& f : {Frame{'-', 1, 0}, Frame{'d', 0, 1}, Frame{'D', 0, 1}, Frame{'c', 1, 0},
                           Frame{'o', 1, 0}}) {
        if (f.step == 'd' || f.step == 'D') {
            target->begin(renderer_.get());
            renderer_->addQuad(0,
                               f.step == 'd' ? rectQuad(10, 12, 40, 30, premul(255, 0, 0, 200))
                                             : rectQuad(60, 200, 50, 20, kGreen),
                               nullptr, nullptr, {});
            target->end(renderer_.get());
        }
        if (f.step == 'c' || f.step == 'o')
            target->clear(0, 0, 1, f.step == 'o' ? 1.0f : 0.0f);
        std::optional<Image> drawn[2];
        GLRenderer::Stats stats[2];
        for (int culling = 0; culling < 2; ++culling) {
            renderer_->setFillCulling(culling == 1);
            renderer_->beginFrame();
            renderer_->addQuad(0, rectQuad(0, 0, kBig, kBig, premul(200, 200, 0, 128)), nullptr,
                               nullptr, {});
            Quad shown = rectQuad(0, 0, kBig, kBig);
            std::swap(shown.bl.v, shown.tl.v);
            std::swap(shown.br.v, shown.tr.v);
            renderer_->addQuad(1, shown, target->getTexture(), nullptr, {});
            renderer_->endFrame();
            stats[culling] = renderer_->lastFrameStats();
            drawn[culling] = readFramebufferPixels(frameTarget->getFramebuffer(), 0, 0, kBig, kBig);
            ASSERT_TRUE(drawn[culling].has_value());
        }
        EXPECT_TRUE(drawn[0]->pixels == drawn[1]->pixels) << "frame " << f.step;
        EXPECT_EQ(stats[1].coveredQuads, f.covered) << "frame " << f.step;
        EXPECT_EQ(stats[1].trimmedQuads, f.trimmed) << "frame " << f.step;
    }
    renderer_->setFillCulling(true);
}

TEST(RenderTargetDrawingOff, KeepsItsSizeAndSavesATransparentPicture) {
    // This test uses no GL fixture, and its expectations hold only while no surface is current.
    ASSERT_EQ(GLSurface::current(), nullptr);
    RefPtr<RenderTarget> target = RenderTarget::create(640, 1136);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->getFramebuffer(), 0u);
    EXPECT_EQ(target->getTexture()->getContentSize(), Size(640, 1136));
    // Asks for opaque white with no renderer; the saved picture is still transparent, so the clear
    // leaves no trace when drawing is off.
    target->beginWithClear(nullptr, 1, 1, 1, 1);
    target->end(nullptr);
    fs::path path = fs::temp_directory_path() / ("ve_off_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(target->saveToFile(path.string()));
    auto image = Image::decodePngFile(path.string());
    // Removed before the checks below, so that a failing one does not leave the file behind.
    fs::remove(path);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->pixel(320, 568), kClear);
    // A side of zero length yields null instead of an empty target.
    EXPECT_EQ(RenderTarget::create(0, 10), nullptr);
    AutoreleasePool::instance().drain();
}

}  // namespace
}  // namespace ve
