// What the scene benchmarks share: the engine and the game as the launch leaves them on a
// headless 640 x 1136 GL target, the PNGs a built scene shows, libpng's plain decode of them,
// and emptying the texture cache between cold builds.
#pragma once

#include <benchmark/benchmark.h>
#include <png.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameGlobals.h"
#include "game/root/GameApp.h"

namespace scenebench {

struct Engine {
    std::string dataDir;
    std::unique_ptr<ve::HeadlessSurface> surface;  // null where no GL context can be made
    std::unique_ptr<ve::GLRenderer> renderer;
};

// Set up once per process: design space 640 x 1136, a store with the first-launch values, girl
// 2, frames drawn into a headless target, images decoded at once.
inline Engine& engine() {
    static Engine* e = [] {
        auto* w = new Engine;
        char tmpl[] = "/tmp/scene_bench_XXXXXX";
        w->dataDir = mkdtemp(tmpl) ? std::string(tmpl) + "/" : std::string("/tmp/");
        ve::FileUtils::instance().setWritablePath(w->dataDir);
        ve::FileUtils::instance().setSearchPaths({VP_ASSET_DIR});
        ve::Random::seed(1);
        ve::Director* director = ve::Director::getInstance();
        director->reset();
        // Every image decoded when first asked for, so a cold build is its decode's work and a
        // timed frame decodes nothing; the first-frame benches switch decoding when drawn on.
        ve::TextureCache::instance().setDecodeWhenDrawn(false);
        ve::GLView* view = ve::HeadlessGLView::create("bench", kDesignResolution);
        director->setOpenGLView(view);
        w->surface = ve::HeadlessSurface::create(640, 1136);
        if (w->surface) {
            w->renderer = ve::GLRenderer::create();
            if (w->renderer) {
                w->renderer->setFrameTarget(w->surface->framebuffer(), 640, 1136);
                w->renderer->setDesignSize(ve::Size(640, 1136));
            }
        }
        resetGameGlobals();
        screenSize = ve::Size(640, 1136);
        if (view)
            view->setDesignResolutionSize(640, 1136, ve::ResolutionPolicy::EXACT_FIT);
        GameApp::writeFirstLaunchDefaults(ve::KeyValueStore::getInstance());
        Which_char_Girl = 2;
        return w;
    }();
    return *e;
}

// Waits for the GL to finish what the build uploaded.
inline void finishGl() {
    if (engine().surface)
        glFinish();
}

inline void dropCache() {
    ve::AutoreleasePool::instance().drain();
    ve::TextureCache::instance().removeAllTextures();
}

// Builds of the scene `create` makes, one an iteration, each timed up to the GL's finish, the
// scene released outside the timing. Cold: the texture cache emptied before each build
// (untimed); warm: one build first fills it.
inline void timeSceneBuilds(benchmark::State& state, ve::Scene* (*create)(), bool cold) {
    ve::RefPtr<ve::Scene> first;
    if (!cold)
        first = ve::RefPtr<ve::Scene>(create());
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            dropCache();
            state.ResumeTiming();
        }
        ve::RefPtr<ve::Scene> scene(create());
        finishGl();
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        scene.reset();
        ve::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
}

// The engine's part of a cold build without the scene: decoding `pngs` and uploading each
// through the emptied cache.
inline void timeDecodeAndUpload(benchmark::State& state, const std::vector<std::string>& pngs) {
    for (auto _ : state) {
        state.PauseTiming();
        dropCache();
        state.ResumeTiming();
        for (const std::string& path : pngs)
            benchmark::DoNotOptimize(ve::TextureCache::instance().addImage(path));
        finishGl();
    }
}

// The image names of every sprite under `node`, and how many sprites there are.
inline void collectImages(const ve::Node* node, std::set<std::string>& names, int& sprites) {
    if (auto* sprite = dynamic_cast<const ve::Sprite*>(node)) {
        ++sprites;
        if (!sprite->getFileName().empty())
            names.insert(sprite->getFileName());
    }
    for (const ve::Node* child : node->getChildren())
        collectImages(child, names, sprites);
}

// The full paths of the PNGs a freshly built scene shows.
inline std::vector<std::string> scenePngs(ve::Scene* scene, int* sprites = nullptr) {
    std::set<std::string> names;
    int count = 0;
    if (scene)
        collectImages(scene, names, count);
    if (sprites)
        *sprites = count;
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        std::string path = ve::FileUtils::instance().fullPathForFilename(name);
        if (!path.empty())
            paths.push_back(path);
    }
    return paths;
}

// libpng's own decode of the files into RGBA, with nothing of the engine around it; the bytes
// decoded.
inline size_t decodeWithLibpng(const std::vector<std::string>& paths,
                               std::vector<unsigned char>& pixels) {
    size_t bytes = 0;
    for (const std::string& path : paths) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str()))
            continue;
        image.format = PNG_FORMAT_RGBA;
        pixels.resize(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        png_image_free(&image);
        bytes += pixels.size();
        benchmark::DoNotOptimize(pixels.data());
    }
    return bytes;
}

inline double fileMB(const std::vector<std::string>& paths) {
    double bytes = 0;
    for (const std::string& path : paths) {
        std::error_code ec;
        auto size = std::filesystem::file_size(path, ec);
        if (!ec)
            bytes += static_cast<double>(size);
    }
    return bytes / (1 << 20);
}

}  // namespace scenebench
