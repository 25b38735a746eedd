// Building the makeup scene on a headless GL context: cold (texture cache empty, so every PNG is
// decoded and uploaded) and warm (every texture cached), against decoding the same PNGs alone
// and against decoding and uploading them through the texture cache with no scene around them.
#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameGlobals.h"
#include "game/phases/spa_makeup/Makeup.h"

namespace {

struct World {
    std::unique_ptr<ve::HeadlessSurface> surface;
    std::vector<std::string> pngs;  // full paths of the images the scene shows
};

World* gWorld = nullptr;

void collectImages(const ve::Node* node, std::set<std::string>& names) {
    if (auto* sprite = dynamic_cast<const ve::Sprite*>(node);
        sprite && !sprite->getFileName().empty())
        names.insert(sprite->getFileName());
    for (const ve::Node* child : node->getChildren())
        collectImages(child, names);
}

World* world() {
    if (gWorld)
        return gWorld;
    auto* w = new World;
    ve::FileUtils::instance().setSearchPaths({VP_ASSET_DIR});
    w->surface = ve::HeadlessSurface::create(640, 1136);
    resetGameGlobals();
    Which_char_Girl = 2;
    ve::RefPtr<ve::Scene> scene(Makeup::createScene());
    std::set<std::string> names;
    if (scene)
        collectImages(scene.get(), names);
    for (const std::string& name : names)
        w->pngs.push_back(ve::FileUtils::instance().fullPathForFilename(name));
    scene.reset();
    ve::AutoreleasePool::instance().drain();
    gWorld = w;
    return w;
}

void finishGl() {
    if (gWorld && gWorld->surface)
        glFinish();
}

void BM_MakeupBuildCold(benchmark::State& state) {
    World* w = world();
    for (auto _ : state) {
        state.PauseTiming();
        ve::AutoreleasePool::instance().drain();
        ve::TextureCache::instance().removeAllTextures();
        state.ResumeTiming();
        ve::RefPtr<ve::Scene> scene(Makeup::createScene());
        finishGl();
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        scene.reset();
        ve::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    state.counters["images"] = static_cast<double>(w->pngs.size());
    state.counters["gl"] = w->surface ? 1 : 0;
}

void BM_MakeupBuildWarm(benchmark::State& state) {
    world();
    ve::RefPtr<ve::Scene> first(Makeup::createScene());  // fills the cache
    for (auto _ : state) {
        ve::RefPtr<ve::Scene> scene(Makeup::createScene());
        finishGl();
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        scene.reset();
        ve::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
}

void BM_MakeupDecodePngsAlone(benchmark::State& state) {
    World* w = world();
    for (auto _ : state) {
        for (const std::string& path : w->pngs) {
            auto image = ve::Image::decodePngFile(path);
            benchmark::DoNotOptimize(image);
        }
    }
    state.counters["images"] = static_cast<double>(w->pngs.size());
}

void BM_MakeupDecodeAndUploadAlone(benchmark::State& state) {
    World* w = world();
    for (auto _ : state) {
        state.PauseTiming();
        ve::TextureCache::instance().removeAllTextures();
        ve::AutoreleasePool::instance().drain();
        state.ResumeTiming();
        for (const std::string& path : w->pngs)
            benchmark::DoNotOptimize(ve::TextureCache::instance().addImage(path));
        finishGl();
    }
}

BENCHMARK(BM_MakeupBuildCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeupBuildWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeupDecodePngsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeupDecodeAndUploadAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
