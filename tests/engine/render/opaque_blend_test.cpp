// Blending only where it shows: a sprite of a fully opaque texture at full opacity and untinted
// is drawn with blending off, still batched with its neighbours, and gives the same pixels as
// when blended; translucent, tinted or partly transparent ones keep blending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/engine/widgets/RecordingRenderer.h"

namespace ve {
namespace {

using test::near;
using test::probe;

using OpaqueBlendTest = test::GLTest;
constexpr int kSide = 64;  // the fixture's frame

// A kSize x kSize image of stripes; `hole` makes one pixel fully transparent.
Image stripes(bool hole) {
    Image image(kSide, kSide);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
            p[0] = static_cast<uint8_t>(x * 4), p[1] = static_cast<uint8_t>(y * 4);
            p[2] = (x / 8) % 2 ? 200 : 40, p[3] = 255;
        }
    if (hole)
        std::fill_n(&image.pixels[0], 4, uint8_t{0});
    return image;
}

TEST(TextureOpacity, KnownAtLoadFromEveryAlpha) {
    {
        RefPtr<Texture2D> full = Texture2D::createWithImage(stripes(false));
        RefPtr<Texture2D> holed = Texture2D::createWithImage(stripes(true));
        RefPtr<Texture2D> blank = Texture2D::createWithSize(4, 4);
        ASSERT_TRUE(full && holed && blank);
        EXPECT_TRUE(full->isOpaque());
        EXPECT_FALSE(holed->isOpaque());
        EXPECT_FALSE(blank->isOpaque());  // no pixels known
    }
    // No frame runs here to drain the pool the textures were handed to.
    AutoreleasePool::instance().drain();
}

// Opacity is every pixel's: one translucent pixel anywhere, in images of sizes that fill the
// scan's blocks exactly or leave pixels over, makes the texture translucent.
TEST(TextureOpacity, OneTranslucentPixelAnywhereCounts) {
    const int sizes[][2] = {{1, 1}, {3, 5}, {16, 1}, {17, 3}, {64, 64}, {33, 7}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1], count = w * h;
        for (int hole : {-1, 0, count / 2, count - 1}) {
            for (uint8_t alpha : {uint8_t{0}, uint8_t{254}}) {
                Image image(w, h, {10, 20, 30, 255});
                if (hole >= 0)
                    image.pixels[static_cast<size_t>(hole) * 4 + 3] = alpha;
                RefPtr<Texture2D> texture = Texture2D::createWithImage(image);
                ASSERT_TRUE(texture);
                EXPECT_EQ(texture->isOpaque(), hole < 0)
                    << w << "x" << h << ", pixel " << hole << " of alpha " << int{alpha};
            }
        }
    }
    AutoreleasePool::instance().drain();
}

struct BlendCase {
    std::string name;
    bool hole;        // texture with a transparent pixel
    uint8_t opacity;  // the sprite's
    Color3B colour;   // the sprite's tint
    bool wantUnblended;
};

class OpaqueBlendCases : public test::GLTest, public ::testing::WithParamInterface<BlendCase> {};

// A full-screen sprite over a red quad: whether it was drawn with blending off, and its pixels
// against the same quad drawn blended on purpose.
TEST_P(OpaqueBlendCases, FullScreenSpriteBlendsOnlyWhenItShows) {
    const BlendCase& c = GetParam();
    RefPtr<Texture2D> texture = Texture2D::createWithImage(stripes(c.hole));
    ASSERT_NE(texture->getName(), 0u);
    RefPtr<Sprite> sprite = Sprite::createWithTexture(texture.get());
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setOpacity(c.opacity);
    sprite->setColor(c.colour);

    auto drawOverRed = [&](bool forceBlend) {
        renderer_->beginFrame();
        renderer_->addQuad(-1, test::rectQuad(0, 0, kSize, kSize, {255, 0, 0, 255}), nullptr,
                           nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
        if (forceBlend) {
            // The sprite's own quad, submitted with the blend it would have without the rule.
            test::RecordingRenderer recorder;
            sprite->visit(&recorder, AffineTransform::IDENTITY, 0);
            for (const Quad& q : recorder.quads())
                renderer_->addQuad(0, q, texture.get(), nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
        } else {
            sprite->visit(renderer_.get(), AffineTransform::IDENTITY, 0);
        }
        renderer_->endFrame();
        return frame();
    };

    Image blended = drawOverRed(true);
    EXPECT_EQ(renderer_->lastFrameStats().unblendedQuads, 0u);
    Image drawn = drawOverRed(false);
    EXPECT_EQ(renderer_->lastFrameStats().unblendedQuads, c.wantUnblended ? 1u : 0u);
    EXPECT_EQ(drawn.pixels, blended.pixels);
    // Translucent: the red shows through.
    if (c.opacity < 255) {
        EXPECT_GT(probe(drawn, 1, 1).r, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sprites, OpaqueBlendCases,
    ::testing::Values(BlendCase{"OpaqueFullOpacity", false, 255, Color3B::WHITE, true},
                      BlendCase{"OpaqueTranslucent", false, 128, Color3B::WHITE, false},
                      BlendCase{"OpaqueTinted", false, 255, Color3B{255, 128, 128}, false},
                      BlendCase{"TransparentPixel", true, 255, Color3B::WHITE, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(OpaqueBlendTest, UnblendedSpritesOfOneTextureStillBatch) {
    RefPtr<Texture2D> texture = Texture2D::createWithImage(stripes(false));
    ASSERT_NE(texture->getName(), 0u);
    std::vector<RefPtr<Sprite>> sprites;
    for (int i = 0; i < 3; ++i) {
        RefPtr<Sprite> s = Sprite::createWithTexture(texture.get(), Rect(0, 0, 16, 16));
        s->setAnchorPoint(Vec2::ZERO);
        s->setPosition(Vec2(i * 20.0f, 0));
        sprites.push_back(s);
    }
    // A translucent one after them: a second batch, blended over the first.
    RefPtr<Sprite> ghost = Sprite::createWithTexture(texture.get(), Rect(0, 0, 16, 16));
    ghost->setAnchorPoint(Vec2::ZERO);
    ghost->setPosition(Vec2(8, 0));
    ghost->setOpacity(100);
    renderer_->beginFrame();
    for (auto& s : sprites)
        s->visit(renderer_.get(), AffineTransform::IDENTITY, 0);
    ghost->visit(renderer_.get(), AffineTransform::IDENTITY, 0);
    renderer_->endFrame();
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 2u);
    EXPECT_EQ(renderer_->lastFrameStats().unblendedQuads, 3u);
    Image f = frame();
    // Under the ghost: texel (8, 15) (top row first) of the first sprite mixed with texel (0, 15).
    Color4B under = probe(f, 8, 0);
    EXPECT_TRUE(near(under,
                     Color4B{static_cast<uint8_t>((32 * 155 + 0 * 100) / 255 + 0), 60,
                             static_cast<uint8_t>((200 * 155 + 40 * 100) / 255), 255},
                     3))
        << "blended over the opaque sprite";
}

}  // namespace
}  // namespace ve
