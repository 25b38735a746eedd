// Building every scene of the game on a headless GL context, cold (texture cache empty: every
// PNG decoded and uploaded) and warm (every texture cached), against libpng decoding the same
// PNGs alone in the same run; with the texture bytes the cache holds after a cold build. The
// cold build's parts are measured on their own too: the engine's decode of the same PNGs
// (premultiplied), and the upload of the decoded images as textures. And the time to the
// scene's first frame, cold, with images decoded at once or when first drawn.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/SceneBench.h"
#include "engine/base/Random.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "game/app/Navigation.h"

namespace {

using scenebench::dropCache;
using scenebench::finishGl;

// Every scene of the game (phases::kScenes), made through the composition root.
struct SceneCase {
    const char* name;
    phases::SceneId id;
    ve::Scene* create() const { return navigation::createScene(id); }
};

const std::vector<SceneCase> kScenes = [] {
    std::vector<SceneCase> cases;
    for (const phases::SceneRow& row : phases::kScenes)
        cases.push_back({row.name, row.id});
    return cases;
}();

// The scene built from the same random draws every time (the contest's rivals and voters), so
// a warm build shows exactly the images the first one cached.
ve::Scene* build(const SceneCase& c) {
    ve::Random::seed(1);
    return c.create();
}

// A built scene released at once, with what it autoreleased.
void discard(ve::RefPtr<ve::Scene>& scene) {
    scene.reset();
    ve::AutoreleasePool::instance().drain();
}

// Every image the scene holds decoded while it is built (the bench engine decodes at once), so
// the build's own cost shows against the plain decode of the same files.
void buildCold(benchmark::State& state, const SceneCase& c) {
    scenebench::engine();
    double textureMB = 0;
    int sprites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dropCache();
        ve::Random::seed(1);
        state.ResumeTiming();
        ve::RefPtr<ve::Scene> scene(c.create());
        finishGl();
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        textureMB = static_cast<double>(ve::TextureCache::instance().bytesHeld()) / (1 << 20);
        sprites = 0;
        scenebench::scenePngs(scene.get(), &sprites);
        discard(scene);
        state.ResumeTiming();
    }
    state.counters["sprites"] = sprites;
    state.counters["texture_MB"] = textureMB;
    state.counters["gl"] = scenebench::engine().surface ? 1 : 0;
}

// Decoded bytes: the textures that hold pixels (not those waiting for their first draw).
double decodedMB() {
    return static_cast<double>(ve::TextureCache::instance().bytesDecoded()) / (1 << 20);
}

// What a player waits for: the scene built and its first frame drawn, from an empty cache, with
// the images decoded at once (when_drawn:0) or when first drawn (when_drawn:1, the default);
// the bytes decoded after that frame and once the scene's opening has played (3 s).
void firstFrameCold(benchmark::State& state, const SceneCase& c) {
    scenebench::Engine& e = scenebench::engine();
    if (!e.renderer) {
        state.SkipWithError("no GL");
        return;
    }
    ve::Director* director = ve::Director::getInstance();
    director->setRenderer(e.renderer.get());
    ve::TextureCache::instance().setDecodeWhenDrawn(state.range(0) != 0);
    double firstMB = 0, settledMB = 0;
    bool settled = false;
    for (auto _ : state) {
        state.PauseTiming();
        director->replaceScene(ve::Scene::create());
        director->mainLoop(1.0f / 60);
        finishGl();
        dropCache();
        ve::Random::seed(1);
        state.ResumeTiming();
        director->replaceScene(c.create());
        director->mainLoop(1.0f / 60);
        finishGl();
        state.PauseTiming();
        firstMB = decodedMB();
        if (!settled) {  // the same every time: played once
            settled = true;
            for (int f = 0; f < 180; ++f)
                director->mainLoop(1.0f / 60);
            settledMB = decodedMB();
            finishGl();
        }
        state.ResumeTiming();
    }
    director->replaceScene(ve::Scene::create());
    director->mainLoop(1.0f / 60);
    director->setRenderer(nullptr);
    ve::TextureCache::instance().setDecodeWhenDrawn(false);
    state.counters["decoded_MB_first"] = firstMB;
    state.counters["decoded_MB_3s"] = settledMB;
}

void buildWarm(benchmark::State& state, const SceneCase& c) {
    scenebench::engine();
    ve::RefPtr<ve::Scene> first(build(c));  // fills the cache
    for (auto _ : state) {
        state.PauseTiming();
        ve::Random::seed(1);
        state.ResumeTiming();
        ve::RefPtr<ve::Scene> scene(c.create());
        finishGl();
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        discard(scene);
        state.ResumeTiming();
    }
    discard(first);
}

void decodeAlone(benchmark::State& state, const SceneCase& c) {
    scenebench::engine();
    ve::RefPtr<ve::Scene> scene(build(c));
    const std::vector<std::string> pngs = scenebench::scenePngs(scene.get());
    discard(scene);
    std::vector<unsigned char> pixels;
    size_t bytes = 0;
    for (auto _ : state)
        bytes = scenebench::decodeWithLibpng(pngs, pixels);
    state.counters["images"] = static_cast<double>(pngs.size());
    state.counters["decoded_MB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["file_MB"] = scenebench::fileMB(pngs);
}

void decodeEngine(benchmark::State& state, const SceneCase& c) {
    scenebench::engine();
    ve::RefPtr<ve::Scene> scene(build(c));
    const std::vector<std::string> pngs = scenebench::scenePngs(scene.get());
    discard(scene);
    for (auto _ : state) {
        for (const std::string& path : pngs) {
            std::optional<ve::Image> image = ve::Image::decodePngFile(path);
            benchmark::DoNotOptimize(image);
        }
    }
    state.counters["images"] = static_cast<double>(pngs.size());
}

void upload(benchmark::State& state, const SceneCase& c) {
    scenebench::engine();
    ve::RefPtr<ve::Scene> scene(build(c));
    std::vector<ve::Image> images;
    for (const std::string& path : scenebench::scenePngs(scene.get())) {
        if (std::optional<ve::Image> image = ve::Image::decodePngFile(path))
            images.push_back(std::move(*image));
    }
    discard(scene);
    std::vector<ve::RefPtr<ve::Texture2D>> textures;
    for (auto _ : state) {
        for (const ve::Image& image : images)
            textures.emplace_back(ve::Texture2D::createWithImage(image));
        finishGl();
        state.PauseTiming();
        textures.clear();
        ve::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    state.counters["images"] = static_cast<double>(images.size());
}

}  // namespace

int main(int argc, char** argv) {
    for (const SceneCase& c : kScenes) {
        std::string name = c.name;
        benchmark::RegisterBenchmark(("BuildCold/" + name).c_str(), buildCold, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("FirstFrameCold/" + name).c_str(), firstFrameCold, c)
            ->ArgName("when_drawn")
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BuildWarm/" + name).c_str(), buildWarm, c)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("DecodeLibpng/" + name).c_str(), decodeAlone, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("DecodeEngine/" + name).c_str(), decodeEngine, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Upload/" + name).c_str(), upload, c)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
