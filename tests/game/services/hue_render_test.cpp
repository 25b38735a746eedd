// The hue sprite's shader on a real GL context (EGL headless): a red texel through the matrix,
// two sprites of different hues in one frame, and the opacity kept in premultiplied form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Texture2D.h"
#include "game/services/SpriteWithHue.h"
#include "tests/support/TestImages.h"
#include "tests/support/game/GameHarness.h"

namespace {

// Surface and design size are both set from this, so quad coordinates are pixel coordinates: the
// left half covers x 0 to 16, the right half 16 to 32, and the probes at x = 4 and x = 28 sit well
// inside them.
constexpr int kSize = 32;
constexpr float kPi = std::numbers::pi_v<float>;

// Corners go in the order (x, y), (x + w, y), (x, y + h), (x + w, y + h). The texture's v is 1 at
// the lower y and 0 at the upper one. The vertex colour is left as ve::Vertex sets it, so
// differences in hue and opacity come from the program state alone.
ve::Quad quadAt(float x, float y, float w, float h) {
    auto v = [](float px, float py, float u, float t) {
        ve::Vertex out;
        out.x = px, out.y = py, out.u = u, out.v = t;
        return out;
    };
    return {v(x, y, 0, 1), v(x + w, y, 1, 1), v(x, y + h, 0, 0), v(x + w, y + h, 1, 0)};
}

testing::AssertionResult near(ve::Color4B got, ve::Color4B want, int tolerance = 2) {
    auto d = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)); };
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance &&
        d(got.b, want.b) <= tolerance && d(got.a, want.a) <= tolerance)
        return testing::AssertionSuccess();
    // The casts make the channels print as numbers; an 8-bit value would be streamed as a
    // character.
    return testing::AssertionFailure()
           << "(" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a)
           << ") expected (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ","
           << int(want.a) << ")";
}

class HueRender : public testing::Test {
protected:
    void SetUp() override {
        surface_ = ve::HeadlessSurface::create(kSize, kSize);
        // A skip here also skips the test body, but TearDown still runs, with the renderer and
        // texture pointers empty.
        if (!surface_)
            GTEST_SKIP() << "no headless GL context on this machine";
        renderer_ = ve::GLRenderer::create();
        ASSERT_NE(renderer_, nullptr);
        renderer_->setFrameTarget(surface_->framebuffer(), kSize, kSize);
        renderer_->setDesignSize({kSize, kSize});
        renderer_->setClearColor({0, 0, 0, 0});
        // The cache outlives the fixture. Dropping the entry makes this test's sprites build the
        // program under the present surface instead of taking up one from an earlier test.
        ve::ProgramCache::instance().removeProgram(SpriteWithHue::kProgramName);
        // One solid colour, so the sampled value does not depend on filtering or on where in the
        // quad a pixel is read.
        red_ = ve::Texture2D::createWithImage(ve::Image(4, 4, ve::Color4B(255, 0, 0, 255)));
        ASSERT_NE(red_.get(), nullptr);
    }

    void TearDown() override {
        ve::ProgramCache::instance().removeProgram(SpriteWithHue::kProgramName);
        // No director runs frames here, so the objects made in the test are released by hand.
        ve::AutoreleasePool::instance().drain();
        // The surface goes last, after everything that may hold GL objects made on its context.
        red_.reset();
        renderer_.reset();
        surface_.reset();
    }

    // Draws each sprite's own quad (left half, right half) and reads the frame back.
    ve::Image draw(SpriteWithHue* left, SpriteWithHue* right = nullptr) {
        renderer_->beginFrame();
        // The quads go straight to the renderer, so the sprites lend only their program states and
        // their positions play no part. Texture and blend are the same for both halves; only the
        // state tells them apart.
        renderer_->addQuad(0, quadAt(0, 0, kSize / 2, kSize), red_.get(),
                           left->getHueProgramState(), ve::BlendFunc::ALPHA_PREMULTIPLIED);
        if (right) {
            renderer_->addQuad(0, quadAt(kSize / 2, 0, kSize / 2, kSize), red_.get(),
                               right->getHueProgramState(), ve::BlendFunc::ALPHA_PREMULTIPLIED);
        }
        renderer_->endFrame();
        std::optional<ve::Image> frame = surface_->readPixels();
        // A failed read becomes an empty image, which the tests catch with frame.empty().
        return frame ? *frame : ve::Image();
    }

    std::unique_ptr<ve::HeadlessSurface> surface_;
    std::unique_ptr<ve::GLRenderer> renderer_;
    ve::RefPtr<ve::Texture2D> red_;
};

TEST_F(HueRender, RedThroughTheHues) {
    ve::RefPtr<SpriteWithHue> plain = SpriteWithHue::createWithTexture(red_.get());
    ve::RefPtr<SpriteWithHue> third = SpriteWithHue::createWithTexture(red_.get());
    // A third of a turn moves red wholly onto green, so the right half must read pure green while
    // the left stays red.
    third->setHue(2 * kPi / 3);
    ve::Image frame = draw(plain.get(), third.get());
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(near(frame.pixel(4, 16), {255, 0, 0, 255}));
    EXPECT_TRUE(near(frame.pixel(kSize - 4, 16), {0, 255, 0, 255}));

    // Half a turn: (-1/3, 2/3, 2/3), clamped to a cyan.
    third->setHue(kPi);
    // Drawn alone it takes the left half, hence the probe at x = 4 this time. Two thirds of 255
    // gives the 170.
    frame = draw(third.get());
    EXPECT_TRUE(near(frame.pixel(4, 16), {0, 170, 170, 255}));
}

TEST_F(HueRender, OpacityScalesColourAndAlpha) {
    ve::RefPtr<SpriteWithHue> s = SpriteWithHue::createWithTexture(red_.get());
    s->setOpacity(128);
    ve::Image frame = draw(s.get());
    ASSERT_FALSE(frame.empty());
    // The frame is cleared to transparent black, so it holds the shader's output itself. Red is
    // 255 * 128 / 255 = 128; a colour not multiplied by alpha would still read 255.
    EXPECT_TRUE(near(frame.pixel(4, 16), {128, 0, 0, 128}));
}

// The same through the engine's own sprite drawing, in a running game.
TEST(HueSpriteOnStage, TwoHuesInOneScene) {
    vp::test::GameHarness h;
    ASSERT_TRUE(h.launch());
    if (!h.enableDrawing())
        GTEST_SKIP() << "no headless GL context on this machine";
    // Turned off because the sprites load a picture this test writes, not one of the game's
    // assets.
    h.checkManifestNames(false);
    const std::string file = h.writablePath() + "red.png";
    ASSERT_TRUE(ve::test::writeTestPng(file, 100, 100, ve::Color4B(255, 0, 0, 255)));

    ve::Scene* scene = ve::Scene::create();
    SpriteWithHue* left = SpriteWithHue::create(file);
    SpriteWithHue* right = SpriteWithHue::create(file);
    ASSERT_TRUE(left && right);
    left->setPosition(200, 568);
    right->setPosition(440, 568);
    right->setHue(2 * kPi / 3);
    scene->addChild(left);
    scene->addChild(right);
    ve::Director::getInstance()->replaceScene(scene);
    h.frames(2);
    std::optional<ve::Image> frame = h.readFrame();
    ASSERT_TRUE(frame);
    // Image rows run from the top while stage y runs upwards, so y = 0 is the last row. The lambda
    // holds `frame` by reference and therefore reads the new picture after the reassignment below.
    auto at = [&](int x, int y) { return frame->pixel(x, frame->height - 1 - y); };
    EXPECT_TRUE(near(at(200, 568), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(440, 568), {0, 255, 0, 255}));

    // Tinting does nothing; opacity does.
    right->setColor({0, 0, 255});
    left->setOpacity(128);
    h.frames(1);
    frame = h.readFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(near(at(440, 568), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(200, 568), {128, 0, 0, 255}));  // over the opaque black clear colour
}

}  // namespace
