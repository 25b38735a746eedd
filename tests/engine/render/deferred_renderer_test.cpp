// The renderer that makes its GL context when first needed: no context until a frame or a
// read-back asks for one; what was drawn into a render target before reads back exactly the
// pixels of the same drawing with a context all along, also when the context was made ahead
// on a worker (file images waiting for their pixels,
// images given without a context, images the cache let go, erasing, tint, scissor, clears,
// projections); clears drop
// what they cover, and work into targets nobody holds goes; passes that cannot wait make the
// context at their end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/ContextAhead.h"
#include "engine/render/DeferredRenderer.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GLSurface.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace ve {
namespace {

namespace fs = std::filesystem;
using test::rectQuad;

constexpr int kSize = 64;

// A context made on request, with the renderer that draws in it; `ahead`: prepared on a worker
// from the first work kept for a render target (ContextAhead), and taken on request.
struct Lazy {
    std::unique_ptr<ContextAhead> ahead;
    int aheadStarts = 0;
    std::unique_ptr<HeadlessSurface> surface;
    std::unique_ptr<GLRenderer> gl;
    int made = 0;
    std::unique_ptr<DeferredRenderer> renderer;

    explicit Lazy(bool makeAhead = false) {
        renderer = std::make_unique<DeferredRenderer>(
            [this]() -> Renderer* {
                ++made;
                surface = ahead ? ahead->take() : HeadlessSurface::create(kSize, kSize);
                if (surface)
                    gl = GLRenderer::create();
                return gl.get();
            },
            Rect(0, 0, kSize, kSize));
        if (makeAhead) {
            renderer->setOnFirstKept([this] {
                ++aheadStarts;
                ahead = ContextAhead::start(kSize, kSize);
            });
        }
    }
    ~Lazy() {
        // Kept work and the cache's textures go while their context is current.
        AutoreleasePool::instance().drain();
        renderer.reset();
        ahead.reset();
        TextureCache::instance().removeAllTextures();
        gl.reset();
        surface.reset();
    }
};

// The images a case draws: two PNG files (opaque, translucent) and one given as pixels.
struct Images {
    std::string opaque, translucent;
    Image given{8, 8};
};

// One case draws through the renderer it is given; the target is 32 x 32.
struct Case {
    const char* name;
    std::function<void(Renderer& r, RenderTarget& t, const Images& images)> draw;
};

// The file image as a sprite asks for it: waiting for its pixels while no context is current;
// decoded at once with one, as a sprite's first draw would.
Texture2D* fileImage(const std::string& path) {
    TextureCache& cache = TextureCache::instance();
    return GLSurface::current() ? cache.addImage(path) : cache.addImageToShow(path);
}

const Case kCases[] = {
    {"ErasingStampsOverAClear",
     [](Renderer& r, RenderTarget& t, const Images&) {
         t.clear(1, 0.5f, 0.25f, 1);
         t.begin(&r);
         r.addQuad(0, rectQuad(0, 0, 16, 32, {0, 0, 0, 255}), nullptr, nullptr, BlendFunc::ERASE);
         r.addQuad(0, rectQuad(16, 16, 9, 7, {0, 0, 0, 100}), nullptr, nullptr, BlendFunc::ERASE);
         t.end(&r);
     }},
    {"AnOpaqueFileImageWaitingForItsPixels",
     [](Renderer& r, RenderTarget& t, const Images& images) {
         t.begin(&r);
         r.addQuad(0, rectQuad(3, 5, 20, 17), fileImage(images.opaque), nullptr,
                   BlendFunc::ALPHA_PREMULTIPLIED);
         t.end(&r);
     }},
    {"ATintedTranslucentImageInAScissor",
     [](Renderer& r, RenderTarget& t, const Images& images) {
         t.clear(0, 0, 1, 0.5f);
         t.begin(&r);
         r.pushScissor(0, Rect(4, 4, 20, 12));
         r.addQuad(0, rectQuad(0, 0, 32, 32, test::premul(200, 120, 40, 180)),
                   fileImage(images.translucent), nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
         r.popScissor(0);
         r.addQuad(1, rectQuad(20, 20, 10, 10), fileImage(images.translucent), nullptr,
                   BlendFunc::ADDITIVE);
         t.end(&r);
     }},
    {"AnImageGivenAsPixels",
     [](Renderer& r, RenderTarget& t, const Images& images) {
         t.begin(&r);
         r.addQuad(0, rectQuad(8, 8, 16, 16), Texture2D::createWithImage(images.given), nullptr,
                   BlendFunc::ALPHA_PREMULTIPLIED);
         t.end(&r);
     }},
    {"PassesAroundAClearAndAnotherProjection",
     [](Renderer& r, RenderTarget& t, const Images& images) {
         t.begin(&r);
         r.addQuad(0, rectQuad(0, 0, 32, 32, {255, 0, 0, 255}), nullptr, nullptr, {});
         t.end(&r);
         t.clear(0, 1, 0, 1);
         t.begin(&r);
         r.addQuad(0, rectQuad(0, 0, 8, 8), fileImage(images.opaque), nullptr, {});
         t.end(&r);
         // The whole target shows the world's (0, 0)-(64, 64): everything at half size.
         t.setProjectionRect(Rect(0, 0, 64, 64));
         t.begin(&r);
         r.addQuad(0, rectQuad(32, 32, 32, 32, test::premul(0, 0, 255, 128)), nullptr, nullptr, {});
         t.end(&r);
         t.setProjectionRect(Rect(0, 0, 32, 32));
     }},
};

class DeferredRendererCase : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ve_deferred_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        Image opaque(16, 16), translucent(16, 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                opaque.setPixel(x, y, {uint8_t(x * 16), uint8_t(y * 16), 90, 255});
                translucent.setPixel(
                    x, y,
                    test::premul(uint8_t(255 - x * 8), 60, uint8_t(y * 12), uint8_t(40 + x * 12)));
                images_.given.setPixel(x % 8, y % 8, test::premul(30, 200, 90, uint8_t(y * 15)));
            }
        }
        images_.opaque = (dir_ / "opaque.png").string();
        images_.translucent = (dir_ / "translucent.png").string();
        ASSERT_TRUE(opaque.savePng(images_.opaque));
        ASSERT_TRUE(translucent.savePng(images_.translucent));
        TextureCache::instance().removeAllTextures();
    }
    void TearDown() override {
        TextureCache::instance().removeAllTextures();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    Images images_;
};

TEST_P(DeferredRendererCase, ReadsBackThePixelsOfTheSameDrawingWithAContextAllAlong) {
    ASSERT_EQ(GLSurface::current(), nullptr);
    std::optional<Image> eager;
    {
        auto surface = HeadlessSurface::create(kSize, kSize);
        if (!surface)
            GTEST_SKIP() << "no headless GL context on this machine";
        auto gl = GLRenderer::create();
        ASSERT_TRUE(gl);
        RefPtr<RenderTarget> target = RenderTarget::create(32, 32);
        GetParam().draw(*gl, *target, images_);
        eager = target->readPixels();
        target.reset();
        AutoreleasePool::instance().drain();
        TextureCache::instance().removeAllTextures();
    }
    ASSERT_TRUE(eager);
    bool drawn = false;
    for (uint8_t byte : eager->pixels)
        drawn = drawn || byte != 0;
    ASSERT_TRUE(drawn) << "the case draws something";

    // The context made on request on this thread, or ahead on a worker and taken on request.
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "made ahead" : "made on request");
        ASSERT_EQ(GLSurface::current(), nullptr);
        Lazy lazy(ahead);
        RefPtr<RenderTarget> target = RenderTarget::create(32, 32);
        GetParam().draw(*lazy.renderer, *target, images_);
        EXPECT_EQ(lazy.made, 0) << "drawing into a target waits for the context";
        EXPECT_GT(lazy.renderer->keptWork(), 0u);
        EXPECT_EQ(lazy.aheadStarts, ahead ? 1 : 0) << "the first kept work starts the worker";
        EXPECT_EQ(GLSurface::current(), nullptr) << "a context made ahead is current nowhere";
        // The cache lets the images go (a scene left): the kept work still has them from their
        // files.
        AutoreleasePool::instance().drain();
        TextureCache::instance().removeAllTextures();
        std::optional<Image> deferred = target->readPixels();
        EXPECT_EQ(lazy.made, 1) << "the read-back made the context";
        EXPECT_EQ(lazy.renderer->keptWork(), 0u);
        ASSERT_TRUE(deferred);
        EXPECT_TRUE(deferred->pixels == eager->pixels) << "the pixels differ";
        target.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Drawings, DeferredRendererCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeferredRenderer, OnlyAFrameOrAReadBackMakesTheContext) {
    ASSERT_EQ(GLSurface::current(), nullptr);
    Lazy lazy;
    EXPECT_EQ(DeferredRenderer::waiting(), lazy.renderer.get());
    RefPtr<RenderTarget> target = RenderTarget::create(16, 16);
    for (int pass = 0; pass < 3; ++pass) {
        target->begin(lazy.renderer.get());
        lazy.renderer->addQuad(0, rectQuad(0, 0, 8, 8, {255, 0, 0, 255}), nullptr, nullptr, {});
        target->end(lazy.renderer.get());
    }
    // Quads outside a target's pass (a frame not begun) are not kept.
    lazy.renderer->addQuad(0, rectQuad(0, 0, 8, 8), nullptr, nullptr, {});
    EXPECT_EQ(lazy.renderer->keptWork(), 3u);
    // A clear covers the whole target: what was kept for it before goes.
    target->clear(0, 0, 0, 1);
    EXPECT_EQ(lazy.renderer->keptWork(), 1u);
    EXPECT_EQ(lazy.made, 0);
    EXPECT_EQ(GLSurface::current(), nullptr);

    // Work into a target nothing else holds goes when the cache lets unused textures go.
    RefPtr<RenderTarget> dropped = RenderTarget::create(16, 16);
    dropped->begin(lazy.renderer.get());
    lazy.renderer->addQuad(0, rectQuad(0, 0, 8, 8), nullptr, nullptr, {});
    dropped->end(lazy.renderer.get());
    EXPECT_EQ(lazy.renderer->keptWork(), 2u);
    dropped.reset();
    AutoreleasePool::instance().drain();
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(lazy.renderer->keptWork(), 1u);

    lazy.renderer->beginFrame();
    if (!lazy.gl)
        GTEST_SKIP() << "no headless GL context on this machine";
    EXPECT_EQ(lazy.made, 1);
    EXPECT_TRUE(lazy.renderer->isMade());
    EXPECT_EQ(DeferredRenderer::waiting(), nullptr);
    lazy.renderer->endFrame();
    std::optional<Image> cleared = target->readPixels();
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(test::near(test::probe(*cleared, 4, 4), {0, 0, 0, 255}));
    EXPECT_EQ(lazy.made, 1) << "made once";
    target.reset();
}

TEST(DeferredRenderer, APassThatCannotWaitMakesTheContextAtItsEnd) {
    ASSERT_EQ(GLSurface::current(), nullptr);
    struct Pass {
        const char* what;
        std::function<void(Renderer&)> add;
    };
    const Pass passes[] = {
        {"a program state with a uniform",
         [](Renderer& r) {
             ProgramState* state = ProgramState::create(nullptr);
             state->setUniformFloat("u_alpha", 0.5f);
             r.addQuad(0, rectQuad(0, 0, 8, 8), nullptr, state, {});
         }},
        {"custom GL work", [](Renderer& r) { r.addCustom(0, [] {}); }},
        {"another target's texture",
         [](Renderer& r) {
             r.addQuad(0, rectQuad(0, 0, 8, 8), RenderTarget::create(8, 8)->getTexture(), nullptr,
                       {});
         }},
    };
    for (const Pass& p : passes) {
        Lazy lazy;
        RefPtr<RenderTarget> target = RenderTarget::create(16, 16);
        target->begin(lazy.renderer.get());
        p.add(*lazy.renderer);
        EXPECT_EQ(lazy.made, 0) << p.what;
        target->end(lazy.renderer.get());
        EXPECT_EQ(lazy.made, 1) << p.what;
        EXPECT_EQ(lazy.renderer->keptWork(), 0u) << p.what;
        target.reset();
    }
}

}  // namespace
}  // namespace ve
