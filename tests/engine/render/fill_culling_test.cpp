// The render queue's fill culling without GL: a quad is skipped exactly when one later quad
// overwrites all its pixels with opaque colour (a table of covers that do and do not), and a
// mostly transparent image is drawn under a scissor of where it shows; a render target's
// texture is culled and trimmed by what its target holds, and a pass reports what it drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/GLProgram.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramState.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace ve {
namespace {

// An image of w x h whose alpha is 255 inside [x0, x1) x [y0, y1), `outside` elsewhere.
Image alphaImage(int w, int h, int x0, int y0, int x1, int y1, uint8_t outside) {
    Image img;
    img.width = w, img.height = h;
    img.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t a = x >= x0 && x < x1 && y >= y0 && y < y1 ? 255 : outside;
            uint8_t* p = &img.pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = p[1] = p[2] = p[3] = a;
        }
    return img;
}

Quad quadAt(float x0, float y0, float x1, float y1, uint8_t alpha = 255, uint8_t red = 255) {
    Quad q = test::rectQuad(x0, y0, x1 - x0, y1 - y0);
    for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        v->a = alpha;
        v->r = std::min(red, alpha), v->g = alpha, v->b = alpha;
    }
    return q;
}

struct FillCulling : ::testing::Test {
    void SetUp() override {
        program = GLProgram::createWithSources(shaders::kPositionTextureColorVert,
                                               shaders::kPositionTextureColorFrag);
        opaque = Texture2D::createWithImage(alphaImage(8, 8, 0, 0, 8, 8, 255));
        translucent = Texture2D::createWithImage(alphaImage(8, 8, 0, 0, 0, 0, 128));
        framed = Texture2D::createWithImage(alphaImage(32, 32, 8, 8, 24, 24, 60));
        blob = Texture2D::createWithImage(alphaImage(64, 64, 8, 8, 16, 16, 0));
        clear = Texture2D::createWithImage(alphaImage(16, 16, 0, 0, 0, 0, 0));
        uniforms = ProgramState::create(program.get());
        uniforms->setUniformFloat("u_alpha", 0.5f);
        AutoreleasePool::instance().drain();
    }
    void TearDown() override { AutoreleasePool::instance().drain(); }
    RefPtr<GLProgram> program;
    RefPtr<Texture2D> opaque, translucent, framed, blob, clear;
    RefPtr<ProgramState> uniforms;
    Projection view{Rect(0, 0, 100, 100)};
};

TEST_F(FillCulling, TexturesKnowWhereTheyShowAndWhereTheyAreOpaque) {
    EXPECT_TRUE(opaque->isOpaque());
    EXPECT_EQ(opaque->alphaExtent().opaque, (PixelRect{0, 0, 8, 8}));
    EXPECT_TRUE(translucent->alphaExtent().opaque.empty());
    EXPECT_EQ(translucent->alphaExtent().visible, (PixelRect{0, 0, 8, 8}));
    EXPECT_FALSE(framed->isOpaque());
    EXPECT_EQ(framed->alphaExtent().opaque, (PixelRect{8, 8, 24, 24}));
    EXPECT_EQ(blob->alphaExtent().visible, (PixelRect{8, 8, 16, 16}));
    EXPECT_TRUE(clear->alphaExtent().visible.empty());
    RefPtr<Texture2D> waiting = Texture2D::createWithSize(8, 8);
    EXPECT_EQ(waiting->alphaExtent().visible, (PixelRect{0, 0, 8, 8}));
    EXPECT_TRUE(waiting->alphaExtent().opaque.empty());
}

struct CoverCase {
    std::string name;
    Rect under;     // the quad below (translucent texture)
    Rect cover;     // the later quad
    char texture;   // 'o' opaque, 't' translucent, 'f' framed (opaque middle), '-' none
    uint8_t alpha;  // vertex alpha of the cover
    char blend;     // 'n' premultiplied, 'a' non-premultiplied, 'd' disabled, '+' additive
    char extra;     // '-' none, 'r' the cover rotated, 'u' the cover with uniforms,
                    // 'c' custom work between, 'z' the cover before the under quad,
                    // 's' the under quad clipped to [20, 80), 'S' the cover clipped to it,
                    // 't' the cover tinted red
    bool covered;
};

void PrintTo(const CoverCase& c, std::ostream* os) {
    *os << c.name;
}

class Covers : public FillCulling, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(Covers, TheQuadBelowIsSkippedExactlyWhenWhollyCovered) {
    const CoverCase& c = GetParam();
    Texture2D* tex = c.texture == 'o'   ? opaque.get()
                     : c.texture == 't' ? translucent.get()
                     : c.texture == 'f' ? framed.get()
                                        : nullptr;
    BlendFunc blend = c.blend == 'a'   ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                      : c.blend == 'd' ? BlendFunc::DISABLED
                      : c.blend == '+' ? BlendFunc::ADDITIVE
                                       : BlendFunc::ALPHA_PREMULTIPLIED;
    Quad cover = quadAt(c.cover.getMinX(), c.cover.getMinY(), c.cover.getMaxX(), c.cover.getMaxY(),
                        c.alpha, c.extra == 't' ? 0 : 255);
    if (c.extra == 'r')
        cover.tr.x += 1;  // a corner off the rectangle: not axis-aligned
    RenderQueue q;
    const float underZ = c.extra == 'z' ? 2.0f : 0.0f;
    if (c.extra == 's')
        q.pushScissor(underZ, Rect(20, 20, 60, 60));
    q.addQuad(underZ,
              quadAt(c.under.getMinX(), c.under.getMinY(), c.under.getMaxX(), c.under.getMaxY()),
              translucent.get(), nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
    if (c.extra == 's')
        q.popScissor(underZ);
    if (c.extra == 'c')
        q.addCustom(0.5f, [] {});
    if (c.extra == 'S')
        q.pushScissor(1, Rect(20, 20, 60, 60));
    q.addQuad(1, cover, tex, c.extra == 'u' ? uniforms.get() : nullptr, blend);
    if (c.extra == 'S')
        q.popScissor(1);
    q.build(view, program.get(), 100, 100);
    EXPECT_EQ(q.coveredQuads(), c.covered ? 1u : 0u);
    EXPECT_EQ(q.drawnQuads(), c.covered ? 1u : 2u);
    // Off, or without the pass's pixel size: everything drawn.
    q.setFillCulling(false);
    q.build(view, program.get(), 100, 100);
    EXPECT_EQ(q.drawnQuads(), 2u);
    q.setFillCulling(true);
    q.build(view, program.get());
    EXPECT_EQ(q.drawnQuads(), 2u);
}

const Rect kInner(20, 20, 60, 60), kWhole(0, 0, 100, 100);

INSTANTIATE_TEST_SUITE_P(
    Table, Covers,
    ::testing::Values(
        CoverCase{"OpaqueOverAll", kInner, kWhole, 'o', 255, 'n', '-', true},
        CoverCase{"SameBounds", kInner, kInner, 'o', 255, 'n', '-', true},
        CoverCase{"PartlyCovered", Rect(10, 20, 60, 60), kInner, 'o', 255, 'n', '-', false},
        CoverCase{"HalfPixelEdge", Rect(20.5f, 20, 50, 50), Rect(20.5f, 0, 79.5f, 100), 'o', 255,
                  'n', '-', false},
        CoverCase{"TintedStillOpaque", kInner, kWhole, 'o', 255, 'n', 't', true},
        CoverCase{"TranslucentAlpha", kInner, kWhole, 'o', 254, 'n', '-', false},
        CoverCase{"TranslucentTexture", kInner, kWhole, 't', 255, 'n', '-', false},
        CoverCase{"Rotated", kInner, kWhole, 'o', 255, 'n', 'r', false},
        CoverCase{"Additive", kInner, kWhole, 'o', 255, '+', '-', false},
        CoverCase{"BlendingOff", kInner, kWhole, 'o', 255, 'd', '-', true},
        CoverCase{"NonPremultiplied", kInner, kWhole, 'o', 255, 'a', '-', true},
        CoverCase{"ProgramWithUniforms", kInner, kWhole, 'o', 255, 'n', 'u', false},
        CoverCase{"CustomWorkBetween", kInner, kWhole, 'o', 255, 'n', 'c', false},
        CoverCase{"CoverDrawnFirst", kInner, kWhole, 'o', 255, 'n', 'z', false},
        CoverCase{"ColourOnly", kInner, kWhole, '-', 255, 'n', '-', true},
        CoverCase{"UnderClippedInside", kWhole, kInner, 'o', 255, 'n', 's', true},
        CoverCase{"CoverClippedShort", Rect(10, 10, 80, 80), kWhole, 'o', 255, 'n', 'S', false},
        // The framed texture drawn over [0, 100): opaque over [25, 75), less a texel (3.125)
        // for filtering.
        CoverCase{"OpaqueMiddle", Rect(30, 30, 40, 40), kWhole, 'f', 255, 'n', '-', true},
        CoverCase{"ReachesTheBorder", Rect(26, 30, 40, 40), kWhole, 'f', 255, 'n', '-', false}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return info.param.name; });

TEST_F(FillCulling, MostlyTransparentImagesDrawUnderAScissorOfWhereTheyShow) {
    RenderQueue q;
    // The blob's texels [8, 16) of 64 (rows from the top) over a 400 x 400 quad, one texel
    // (6.25) out for filtering: x [43.75, 106.25), y [293.75, 356.25) -> whole pixels.
    const Projection big(Rect(0, 0, 400, 400));
    q.addQuad(0, quadAt(0, 0, 400, 400), blob.get(), nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
    q.addQuad(1, quadAt(0, 0, 400, 400), clear.get(), nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
    q.addQuad(2, quadAt(0, 0, 400, 400), blob.get(), uniforms.get(),
              BlendFunc::ALPHA_PREMULTIPLIED);
    q.build(big, program.get(), 400, 400);
    EXPECT_EQ(q.trimmedQuads(), 1u);
    EXPECT_EQ(q.coveredQuads(), 1u) << "the wholly transparent image";
    ASSERT_EQ(q.steps().size(), 4u);
    EXPECT_EQ(q.steps()[0].kind, RenderQueue::StepKind::PushScissor);
    EXPECT_EQ(q.steps()[0].rect, Rect(43, 293, 64, 64));
    EXPECT_EQ(q.steps()[1].kind, RenderQueue::StepKind::Draw);
    EXPECT_EQ(q.steps()[1].texture, blob.get());
    EXPECT_EQ(q.steps()[2].kind, RenderQueue::StepKind::PopScissor);
    EXPECT_EQ(q.steps()[3].state, uniforms.get()) << "a program of its own is drawn whole";
}

struct TargetCase {
    std::string name;
    char holds;   // 'e' nothing, 'c' its bottom-left corner, 'u' unknown, 'o' opaque everywhere
    char custom;  // '-' none, 'b' custom work before the quad showing it, 'a' after
    uint32_t covered, trimmed, drawn;
};

void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

class TargetsShown : public FillCulling, public ::testing::WithParamInterface<TargetCase> {};

// A 400 x 400 target shown over the whole pass as a render texture shows it (v flipped: its
// first row at the bottom), over a translucent full-screen quad.
TEST_P(TargetsShown, ARenderTargetIsCulledAndTrimmedByWhatItHolds) {
    const TargetCase& c = GetParam();
    RefPtr<Texture2D> target = Texture2D::createRenderable(400, 400);
    ASSERT_TRUE(target);
    const PixelRect whole{0, 0, 400, 400};
    target->setRenderedExtent(c.holds == 'e'   ? AlphaExtent{}
                              : c.holds == 'c' ? AlphaExtent{PixelRect{0, 0, 50, 50}, {}}
                              : c.holds == 'o' ? AlphaExtent{whole, whole}
                                               : AlphaExtent{whole, {}});
    Quad shown = quadAt(0, 0, 400, 400);
    for (Vertex* v : {&shown.bl, &shown.br, &shown.tl, &shown.tr})
        v->v = 1 - v->v;
    RenderQueue q;
    q.addQuad(0, quadAt(0, 0, 400, 400), translucent.get(), nullptr,
              BlendFunc::ALPHA_PREMULTIPLIED);
    if (c.custom == 'b')
        q.addCustom(0.5f, [] {});
    q.addQuad(1, shown, target.get(), nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
    if (c.custom == 'a')
        q.addCustom(2, [] {});
    q.build(Projection(Rect(0, 0, 400, 400)), program.get(), 400, 400);
    EXPECT_EQ(q.coveredQuads(), c.covered);
    EXPECT_EQ(q.trimmedQuads(), c.trimmed);
    EXPECT_EQ(q.drawnQuads(), c.drawn);
    if (c.trimmed) {
        // Texels [0, 50) of the bottom rows and a texel out (the texture's own edges clamp).
        ASSERT_FALSE(q.steps().empty());
        auto push = std::find_if(q.steps().begin(), q.steps().end(), [](const auto& s) {
            return s.kind == RenderQueue::StepKind::PushScissor;
        });
        ASSERT_NE(push, q.steps().end());
        EXPECT_EQ(push->rect, Rect(0, 0, 52, 52));
    }
    // Only a render target's texture takes what it holds from outside.
    RefPtr<Texture2D> image = Texture2D::createWithImage(alphaImage(8, 8, 0, 0, 0, 0, 0));
    image->setRenderedExtent({whole, whole});
    EXPECT_TRUE(image->alphaExtent().visible.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, TargetsShown,
    ::testing::Values(TargetCase{"HoldsNothing", 'e', '-', 1, 0, 1},
                      TargetCase{"HoldsACorner", 'c', '-', 0, 1, 2},
                      TargetCase{"Unknown", 'u', '-', 0, 0, 2},
                      TargetCase{"ClearedOpaqueCoversWhatIsUnder", 'o', '-', 1, 0, 1},
                      TargetCase{"CustomWorkBeforeMayDrawIntoIt", 'e', 'b', 0, 0, 2},
                      TargetCase{"CustomWorkAfter", 'e', 'a', 1, 0, 1}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return info.param.name; });

struct DrawnCase {
    std::string name;
    char extra;  // '-' one quad, '2' a second quad, 's' clipped, 'c' custom work, 'u' uniforms,
                 // 'n' no pixel size, 'o' the quad outside the pass, 'h' a pass of half the pixels
    std::optional<PixelRect> drawn;
};

void PrintTo(const DrawnCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawnPixels : public FillCulling, public ::testing::WithParamInterface<DrawnCase> {};

TEST_P(DrawnPixels, APassReportsEveryPixelItMayHaveChanged) {
    const DrawnCase& c = GetParam();
    RenderQueue q;
    const float x0 = c.extra == 'o' ? 200 : 10;
    if (c.extra == 's')
        q.pushScissor(0, Rect(12, 0, 4, 100));
    q.addQuad(0, quadAt(x0, 30, x0 + 10.5f, 40), translucent.get(),
              c.extra == 'u' ? uniforms.get() : nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
    if (c.extra == 's')
        q.popScissor(0);
    if (c.extra == '2')
        q.addQuad(1, quadAt(60, 5, 70, 8), nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
    if (c.extra == 'c')
        q.addCustom(1, [] {});
    const int px = c.extra == 'n' ? 0 : c.extra == 'h' ? 50 : 100;
    q.build(view, program.get(), px, px);
    EXPECT_EQ(q.drawnPixels(), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DrawnPixels,
    ::testing::Values(DrawnCase{"OneQuad", '-', PixelRect{9, 29, 22, 41}},
                      DrawnCase{"TwoQuads", '2', PixelRect{9, 4, 71, 41}},
                      DrawnCase{"Clipped", 's', PixelRect{11, 29, 17, 41}},
                      DrawnCase{"HalfThePixels", 'h', PixelRect{4, 14, 12, 21}},
                      DrawnCase{"OutsideThePass", 'o', PixelRect{}},
                      DrawnCase{"CustomWork", 'c', std::nullopt},
                      DrawnCase{"UniformsOfItsOwn", 'u', std::nullopt},
                      DrawnCase{"NoPixelSize", 'n', std::nullopt}),
    [](const ::testing::TestParamInfo<DrawnCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ve
