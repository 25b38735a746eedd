// Spa figures on a headless 640 x 1136 GL surface with the generated art set (VP_ASSET_DIR of
// the environment, or the build's): one mask-stroke move event of 40 stamps into the face snapshot
// (CPU only, and with the GPU's work waited for) against a raw-GL probe drawing the same 40 erasing
// quads into a render target of the same size from one prepared buffer; and building the spa scene
// cold (empty texture and particle caches) and warm against decoding its PNGs alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessGLView.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleConfig.h"
#include "game/app/GameGlobals.h"
#include "game/app/SavedKeys.h"
#include "game/phases/spa_makeup/spa_View.h"

namespace {

constexpr int kW = 640, kH = 1136;
constexpr int kStamps = 40;

struct World {
    std::unique_ptr<ve::HeadlessSurface> surface;
    std::unique_ptr<ve::GLRenderer> renderer;
};
World* gWorld = nullptr;

spa_View* spaOf(ve::Scene* scene) {
    for (ve::Node* child : scene->getChildren())
        if (auto* spa = dynamic_cast<spa_View*>(child))
            return spa;
    return nullptr;
}

// A fresh spa running on the director, its first frame drawn.
spa_View* runSpa() {
    ve::Director* director = ve::Director::getInstance();
    ve::Scene* scene = spa_View::createScene();
    director->replaceScene(scene);
    director->mainLoop(1.0f / 60);
    return spaOf(scene);
}

void touch(spa_View* spa, int phase, ve::Vec2 at) {
    // View coordinates have their origin top-left.
    ve::RefPtr<ve::Touch> t(new ve::Touch(0, {at.x, static_cast<float>(kH) - at.y}));
    t->release();
    std::vector<ve::Touch*> set{t.get()};
    if (phase == 0)
        spa->onTouchesBegan(set, nullptr);
    else if (phase == 1)
        spa->onTouchesMoved(set, nullptr);
    else
        spa->onTouchesEnded(set, nullptr);
}

// One move event of the mask brush, 40 units long: 40 stamps erased into the snapshot.
void strokeMoves(benchmark::State& state, bool waitForPixels) {
    if (!gWorld)
        return state.SkipWithError("no GL context");
    spa_View* spa = runSpa();
    if (!spa)
        return state.SkipWithError("the spa cannot be built");
    // Picked on its icon, down on the forehead where no more than a few checkpoints lie, so the
    // mask never finishes while measured.
    touch(spa, 0, spa_View::iconAt(1));
    if (spa->getCurrentTool() != 1)
        return state.SkipWithError("the mask brush was not picked");
    const ve::Vec2 a{250, 860}, b{250 + kStamps, 860};
    touch(spa, 1, a);
    glFinish();
    bool toB = true;
    for (auto _ : state) {
        touch(spa, 1, toB ? b : a);
        toB = !toB;
        if (waitForPixels) {
            glFinish();
        } else {
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
    }
    state.counters["quads"] = gWorld->renderer->lastPassStats().quads;
    state.counters["draws"] = gWorld->renderer->lastPassStats().drawCalls;
    state.counters["tool"] = spa->getCurrentTool();
    touch(spa, 2, a);
}
void BM_SpaStrokeMove(benchmark::State& state) {
    strokeMoves(state, true);
}
void BM_SpaStrokeMoveNoFinish(benchmark::State& state) {
    strokeMoves(state, false);
}

// The probe: the same 40 quads of the brush texture with the erasing blend, prepared once,
// drawn into a 640 x 1136 render target with one call.
void BM_RawGLStamps(benchmark::State& state) {
    if (!gWorld)
        return state.SkipWithError("no GL context");
    ve::RefPtr<ve::Sprite> brush(ve::Sprite::create("DOT.png"));
    ve::RefPtr<ve::RenderTarget> target(ve::RenderTarget::create(kW, kH));
    if (!brush || !target || target->getFramebuffer() == 0)
        return state.SkipWithError("no brush or render target");
    ve::Texture2D* texture = brush->getTexture();
    const float size = 40 * 0.85f;
    ve::RenderQueue q;
    ve::Projection projection(ve::Rect(0, 0, kW, kH));
    for (int i = 0; i < kStamps; ++i) {
        const float x = 220.0f + static_cast<float>(i) - size / 2, y = 925 - size / 2;
        auto v = [&](float px, float py, float u, float t) {
            ve::Vertex out;
            out.x = px, out.y = py, out.u = u, out.v = t;
            return out;
        };
        q.addQuad(0,
                  {v(x, y, 0, 1), v(x + size, y, 1, 1), v(x, y + size, 0, 0),
                   v(x + size, y + size, 1, 0)},
                  texture, nullptr, ve::BlendFunc::ERASE);
    }
    ve::GLProgram* standard =
        ve::ProgramCache::instance().getProgram(ve::ProgramCache::kPositionTextureColor);
    q.build(projection, standard);
    GLuint vbo = 0, ibo = 0;
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(q.vertices().size() * sizeof(ve::Vertex)),
                 q.vertices().data(), GL_STATIC_DRAW);
    std::vector<uint16_t> indices;
    for (uint16_t i = 0; i < q.drawnQuads(); ++i) {
        const auto base = static_cast<uint16_t>(i * 4);
        indices.insert(indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2),
                                       uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3)});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2),
                 indices.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ve::Vertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ve::Vertex),
                          reinterpret_cast<void*>(offsetof(ve::Vertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ve::Vertex),
                          reinterpret_cast<void*>(offsetof(ve::Vertex, r)));
    for (GLuint attribute = 0; attribute < 3; ++attribute)
        glEnableVertexAttribArray(attribute);
    float mvp[16];
    projection.toMatrix(mvp);
    standard->use();
    glUniformMatrix4fv(standard->getUniformLocation(ve::GLProgram::kUniformMVPMatrix), 1, GL_FALSE,
                       mvp);
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    glBindFramebuffer(GL_FRAMEBUFFER, target->getFramebuffer());
    glViewport(0, 0, kW, kH);
    for (auto _ : state) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(q.drawnQuads() * 6), GL_UNSIGNED_SHORT,
                       nullptr);
        glFinish();
    }
    state.counters["quads"] = q.drawnQuads();
    state.counters["draws"] = 1;
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    gWorld->renderer->invalidateState();
}

// Building the scene (not running it): cold with every cache emptied first, or warm.
void buildScene(benchmark::State& state, bool cold) {
    if (!gWorld)
        return state.SkipWithError("no GL context");
    ve::RefPtr<ve::Scene> keep(spa_View::createScene());  // warms the caches once
    keep.reset();
    ve::AutoreleasePool::instance().drain();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            ve::TextureCache::instance().removeAllTextures();
            ve::ParticleConfig::purgeCache();
            glFinish();
            state.ResumeTiming();
        }
        ve::RefPtr<ve::Scene> scene(spa_View::createScene());
        glFinish();
        state.PauseTiming();
        scene.reset();
        ve::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
}
void BM_SpaBuildCold(benchmark::State& state) {
    buildScene(state, true);
}
void BM_SpaBuildWarm(benchmark::State& state) {
    buildScene(state, false);
}

// The PNGs the built spa shows, decoded from their files alone.
void BM_SpaDecodePngs(benchmark::State& state) {
    if (!gWorld)
        return state.SkipWithError("no GL context");
    std::set<std::string> files;
    {
        ve::RefPtr<ve::Scene> scene(spa_View::createScene());
        std::vector<ve::Node*> todo{scene.get()};
        while (!todo.empty()) {
            ve::Node* n = todo.back();
            todo.pop_back();
            if (auto* sprite = dynamic_cast<ve::Sprite*>(n))
                if (!sprite->getFileName().empty())
                    files.insert(
                        ve::FileUtils::instance().fullPathForFilename(sprite->getFileName()));
            for (ve::Node* child : n->getChildren())
                todo.push_back(child);
        }
    }
    ve::AutoreleasePool::instance().drain();
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const std::string& path : files) {
            std::optional<ve::Image> image = ve::Image::decodePngFile(path);
            bytes += image ? image->pixels.size() : 0;
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

BENCHMARK(BM_SpaStrokeMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpaStrokeMoveNoFinish)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawGLStamps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpaBuildCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaBuildWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaDecodePngs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const char* assets = std::getenv("VP_ASSET_DIR");
#ifdef VP_ASSET_DIR
    const char* built = VP_ASSET_DIR;
#else
    const char* built = "build/assets";
#endif
    ve::FileUtils::instance().addSearchPath(assets ? assets : built);
    // The store the scene reads lives in a folder of its own.
    char folder[] = "/tmp/spa_bench_XXXXXX";
    if (mkdtemp(folder))
        ve::FileUtils::instance().setWritablePath(std::string(folder) + "/");
    ve::AudioEngine::getInstance().useRecordingBackend();
    // What the launch sets up for every scene: the design size and no banner.
    screenSize = kDesignResolution;
    ve::KeyValueStore::getInstance().setFloatForKey(saved_keys::kAdScaleRatio, 1.0f);
    auto world = std::make_unique<World>();
    world->surface = ve::HeadlessSurface::create(kW, kH);
    if (world->surface)
        world->renderer = ve::GLRenderer::create();
    ve::Director* director = ve::Director::getInstance();
    ve::HeadlessGLView* view = ve::HeadlessGLView::create("bench", kDesignResolution);
    if (view)
        view->setDesignResolutionSize(kW, kH, ve::ResolutionPolicy::EXACT_FIT);
    director->setOpenGLView(view);
    if (world->renderer) {
        world->renderer->setFrameTarget(world->surface->framebuffer(), kW, kH);
        world->renderer->setDesignSize(ve::Size(kW, kH));
        director->setRenderer(world->renderer.get());
        director->runWithScene(ve::Scene::create());
        director->mainLoop(1.0f / 60);
        gWorld = world.get();
    } else {
        std::fprintf(stderr, "no headless GL context: every figure is skipped\n");
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gWorld = nullptr;
    director->reset();
    ve::AutoreleasePool::instance().drain();
    ve::TextureCache::instance().removeAllTextures();
    ve::ProgramCache::instance().removeAll();
    world->renderer.reset();
    world->surface.reset();
    return 0;
}
