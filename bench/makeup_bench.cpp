// Building the makeup scene on a headless GL context: cold (texture cache empty, so every PNG is
// decoded and uploaded) and warm (every texture cached), against decoding the same PNGs alone
// and against decoding and uploading them through the texture cache with no scene around them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/SceneBench.h"
#include "engine/base/Ref.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "game/phases/spa_makeup/Makeup.h"

namespace {

struct World {
    ve::HeadlessSurface* surface = nullptr;  // the shared engine's; null without GL
    std::vector<std::string> pngs;           // full paths of the images the scene shows
};

World* gWorld = nullptr;

// The engine and the game as the launch leaves them (SceneBench.h), and the images of the scene.
World* world() {
    if (gWorld)
        return gWorld;
    auto* w = new World;
    w->surface = scenebench::engine().surface.get();
    ve::RefPtr<ve::Scene> scene(Makeup::createScene());
    w->pngs = scenebench::scenePngs(scene.get());
    scene.reset();
    ve::AutoreleasePool::instance().drain();
    gWorld = w;
    return w;
}

using scenebench::finishGl;

void BM_MakeupBuildCold(benchmark::State& state) {
    World* w = world();
    scenebench::timeSceneBuilds(state, &Makeup::createScene, /*cold=*/true);
    state.counters["images"] = static_cast<double>(w->pngs.size());
    state.counters["gl"] = w->surface ? 1 : 0;
}

void BM_MakeupBuildWarm(benchmark::State& state) {
    world();
    scenebench::timeSceneBuilds(state, &Makeup::createScene, /*cold=*/false);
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
    scenebench::timeDecodeAndUpload(state, world()->pngs);
}

BENCHMARK(BM_MakeupBuildCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeupBuildWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeupDecodePngsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeupDecodeAndUploadAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
