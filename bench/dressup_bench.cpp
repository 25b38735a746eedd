// The dress-up scene on a headless GL context: building it cold (texture cache empty, every PNG
// decoded and uploaded) and warm (every texture cached), against libpng decoding the same PNGs
// alone in the same run; one frame of its busiest second (the item panel and the bar sliding
// in, the first list gliding, the success and completion particles falling), to set against
// render_bench's raw-GL probe; and the texture bytes a visit holds with the process's peak RSS.
#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/SceneBench.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/HeadlessGLView.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/app/GameGlobals.h"
#include "game/phases/dressup_photo/Dressup_View.h"
#include "game/root/GameApp.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kBusiestFrames = 60;  // the first second after the scene opens

struct World {
    ve::HeadlessSurface* surface = nullptr;  // the shared engine's, null without GL
    ve::GLRenderer* renderer = nullptr;
    std::vector<std::string> pngs;  // full paths of the images the scene shows
    int sprites = 0;
};

World* gWorld = nullptr;

void collectTextures(const ve::Node* node, std::set<const ve::Texture2D*>& textures) {
    if (auto* sprite = dynamic_cast<const ve::Sprite*>(node); sprite && sprite->getTexture())
        textures.insert(sprite->getTexture());
    if (auto* emitter = dynamic_cast<const ve::ParticleSystem*>(node);
        emitter && emitter->getTexture())
        textures.insert(emitter->getTexture());
    for (const ve::Node* child : node->getChildren())
        collectTextures(child, textures);
}

// The engine and the game as the launch leaves them (SceneBench.h), and the images of the scene.
World* world() {
    if (gWorld)
        return gWorld;
    auto* w = new World;
    scenebench::Engine& engine = scenebench::engine();
    w->surface = engine.surface.get();
    w->renderer = engine.renderer.get();
    ve::RefPtr<ve::Scene> scene(Dressup_View::createScene());
    w->pngs = scenebench::scenePngs(scene.get(), &w->sprites);
    scene.reset();
    ve::AutoreleasePool::instance().drain();
    gWorld = w;
    return w;
}

using scenebench::dropCache;
using scenebench::finishGl;

void BM_DressupBuildCold(benchmark::State& state) {
    World* w = world();
    scenebench::timeSceneBuilds(state, &Dressup_View::createScene, /*cold=*/true);
    state.counters["images"] = static_cast<double>(w->pngs.size());
    state.counters["sprites"] = w->sprites;
    state.counters["gl"] = w->surface ? 1 : 0;
}

void BM_DressupBuildWarm(benchmark::State& state) {
    world();
    scenebench::timeSceneBuilds(state, &Dressup_View::createScene, /*cold=*/false);
}

// libpng's own decoding of the same files into RGBA, with nothing of the engine around it.
void BM_DressupDecodeLibpngAlone(benchmark::State& state) {
    World* w = world();
    std::vector<unsigned char> pixels;
    size_t bytes = 0;
    for (auto _ : state)
        bytes = scenebench::decodeWithLibpng(w->pngs, pixels);
    state.counters["images"] = static_cast<double>(w->pngs.size());
    state.counters["decoded_MB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["file_MB"] = scenebench::fileMB(w->pngs);
}

// The engine's part of a cold build without the scene: its decoding (libpng, then
// premultiplication) and the upload of every texture through the cache.
void BM_DressupDecodeAndUploadAlone(benchmark::State& state) {
    scenebench::timeDecodeAndUpload(state, world()->pngs);
}

// The running scene of a fresh visit, with both emitters started as an apply and the last
// category's apply start them, and its first frame drawn.
Dressup_View* openVisit() {
    ve::Director* director = ve::Director::getInstance();
    director->replaceScene(Dressup_View::createScene());
    director->mainLoop(kFrame);
    ve::Scene* scene = director->getRunningScene();
    Dressup_View* view = nullptr;
    if (scene)
        for (ve::Node* child : scene->getChildren())
            if ((view = dynamic_cast<Dressup_View*>(child)))
                break;
    if (view) {
        if (view->getSuccessParticles())
            view->getSuccessParticles()->resetSystem();
        if (view->getCompletionParticles())
            view->getCompletionParticles()->resetSystem();
    }
    return view;
}

// One frame (update, visit, batch, submit, wait for the pixels) of the scene's first second.
void BM_DressupBusiestSecondFrame(benchmark::State& state) {
    World* w = world();
    if (!w->renderer)
        return state.SkipWithError("no GL context");
    ve::Director* director = ve::Director::getInstance();
    director->setRenderer(w->renderer);
    int frame = 0;
    openVisit();
    for (auto _ : state) {
        if (++frame > kBusiestFrames) {
            state.PauseTiming();
            openVisit();
            frame = 1;
            state.ResumeTiming();
        }
        director->mainLoop(kFrame);
        glFinish();
    }
    state.counters["draws"] = w->renderer->lastFrameStats().drawCalls;
    state.counters["quads"] = w->renderer->lastFrameStats().quads;
    director->setRenderer(nullptr);
}

// The resident size now, in MB (from /proc/self/statm; 0 where there is none).
double residentMB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// A whole visit of 3 s drawn frame by frame: the texture bytes its scene holds, and the peak
// resident size of the process so far (run this case alone for the visit's own figure).
void BM_DressupVisitMemory(benchmark::State& state) {
    World* w = world();
    ve::Director* director = ve::Director::getInstance();
    director->setRenderer(w->renderer);
    double textureBytes = 0;
    dropCache();
    const double before = residentMB();
    double during = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dropCache();
        state.ResumeTiming();
        openVisit();
        for (int f = 0; f < 180; ++f)
            director->mainLoop(kFrame);
        finishGl();
        std::set<const ve::Texture2D*> textures;
        if (ve::Scene* scene = director->getRunningScene())
            collectTextures(scene, textures);
        textureBytes = 0;
        for (const ve::Texture2D* t : textures)
            textureBytes += 4.0 * t->getPixelsWide() * t->getPixelsHigh();
        during = std::max(during, residentMB());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["texture_MB"] = textureBytes / (1 << 20);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
    state.counters["rss_before_MB"] = before;
    state.counters["rss_in_visit_MB"] = during;
    director->setRenderer(nullptr);
}

BENCHMARK(BM_DressupBuildCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DressupBuildWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DressupDecodeLibpngAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DressupDecodeAndUploadAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DressupBusiestSecondFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DressupVisitMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
