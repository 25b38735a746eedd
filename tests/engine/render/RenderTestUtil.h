// Helpers of the render tests: quads of a colour or texture over a rectangle, a headless GL
// fixture that skips when no context can be made, and pixel probes in world coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace ve::test {

inline Quad rectQuad(float x, float y, float w, float h, Color4B c = Color4B::WHITE) {
    auto v = [&](float px, float py, float u, float t) {
        Vertex out;
        out.x = px, out.y = py, out.u = u, out.v = t;
        out.r = c.r, out.g = c.g, out.b = c.b, out.a = c.a;
        return out;
    };
    // Texture v = 0 is the image's top row.
    return {v(x, y, 0, 1), v(x + w, y, 1, 1), v(x, y + h, 0, 0), v(x + w, y + h, 1, 0)};
}

// A premultiplied colour from straight components.
inline Color4B premul(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return {premultiplyChannel(r, a), premultiplyChannel(g, a), premultiplyChannel(b, a), a};
}

// The pixel of a top-row-first image at a world point of a pass whose world is the image.
inline Color4B probe(const Image& image, int x, int y) {
    return image.pixel(x, image.height - 1 - y);
}

inline ::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance = 2) {
    auto d = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)); };
    if (d(actual.r, expected.r) <= tolerance && d(actual.g, expected.g) <= tolerance &&
        d(actual.b, expected.b) <= tolerance && d(actual.a, expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ","
           << int(actual.a) << ") expected (" << int(expected.r) << "," << int(expected.g) << ","
           << int(expected.b) << "," << int(expected.a) << ") +-" << tolerance;
}

// A headless frame of kSize x kSize pixels showing a world of the same size.
class GLTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        surface_ = HeadlessSurface::create(kSize, kSize);
        if (!surface_)
            GTEST_SKIP() << "no headless GL context on this machine";
        renderer_ = GLRenderer::create();
        ASSERT_NE(renderer_, nullptr);
        renderer_->setDesignSize(Size(kSize, kSize));
        renderer_->setClearColor(Color4F(0, 0, 0, 1));
    }
    void TearDown() override {
        // Objects made in the test die while their context is still current.
        AutoreleasePool::instance().drain();
        renderer_.reset();
        surface_.reset();
    }
    Image frame() {
        auto image = surface_->readPixels();
        EXPECT_TRUE(image.has_value());
        return image ? *image : Image(kSize, kSize);
    }

    std::unique_ptr<HeadlessSurface> surface_;
    std::unique_ptr<GLRenderer> renderer_;
};

}  // namespace ve::test
