// Renderer figures on a headless 640 x 1136 frame: the full frame (sort, batch, submit, finish),
// the CPU side alone (sort, batch, vertex fill), the submission without waiting for the GPU,
// draw calls per frame, a raw-GL probe drawing the same quads from one prepared vertex buffer
// with the engine's calls, and the fewest-calls probe: the same pixels from one atlas, with
// what the textures allow joined or left out. Cases: 500 quads of 128 x 128 over 4 textures
// (in runs and interleaved) and a dress-up frame (30 full-screen layers, 20 through the game's
// hue program with uniform callbacks, plus 100 thumbnails with lock badges). The Scene* figures
// draw the same quads as a scene graph of sprites (the badges children of their thumbnails):
// the engine's frame (visit, sort, batch, submit, finish), its CPU side (visit, sort, batch,
// submit, no finish) and the visit and build without GL at all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/base/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/ProgramState.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "game/services/SpriteWithHue.h"

namespace ve {
namespace {

constexpr float kDesignW = 640, kDesignH = 1136;

struct Item {
    Quad quad;
    Texture2D* texture;
    ProgramState* state;
};

struct World {
    std::unique_ptr<HeadlessSurface> surface;
    std::unique_ptr<GLRenderer> renderer;
    std::vector<RefPtr<Texture2D>> textures;
    std::vector<RefPtr<ProgramState>> states;
    RefPtr<GLProgram> hueProgram;
    std::vector<Item> cases[3];
    RefPtr<Scene> scenes[3];
};

World* gWorld = nullptr;

Quad quadAt(float x, float y, float w, float h, uint8_t alpha = 255) {
    auto v = [&](float px, float py, float u, float t) {
        Vertex out;
        out.x = px, out.y = py, out.u = u, out.v = t;
        out.r = out.g = out.b = out.a = alpha;
        return out;
    };
    return {v(x, y, 0, 1), v(x + w, y, 1, 1), v(x, y + h, 0, 0), v(x + w, y + h, 1, 0)};
}

// The texels of a bench texture (the atlas probe copies them again).
Image patternImage(int wide, int high, uint32_t seed) {
    Image image(wide, high);
    for (int y = 0; y < high; ++y) {
        for (int x = 0; x < wide; ++x) {
            uint8_t a = static_cast<uint8_t>(((x ^ y) + seed * 40) & 0xff);
            image.setPixel(x, y,
                           {premultiplyChannel(static_cast<uint8_t>(seed * 50), a),
                            premultiplyChannel(static_cast<uint8_t>(x), a),
                            premultiplyChannel(static_cast<uint8_t>(y), a), a});
        }
    }
    return image;
}

std::map<const Texture2D*, uint32_t> gSeeds;  // each bench texture's pattern

Texture2D* makeTexture(World& w, int wide, int high, uint32_t seed) {
    w.textures.push_back(Texture2D::createWithImage(patternImage(wide, high, seed)));
    gSeeds[w.textures.back().get()] = seed;
    return w.textures.back().get();
}

// A sprite showing `it`'s texture over its quad, with its program state.
Sprite* spriteFor(const Item& it) {
    Sprite* s = Sprite::createWithTexture(it.texture);
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    s->setPosition(it.quad.bl.x, it.quad.bl.y);
    float w = it.quad.br.x - it.quad.bl.x, h = it.quad.tl.y - it.quad.bl.y;
    s->setScale(w / it.texture->getContentSize().width, h / it.texture->getContentSize().height);
    s->setProgramState(it.state);
    return s;
}

// The cases as scene graphs that draw the same quads in the same order.
void buildScenes(World& w) {
    for (int c = 0; c < 3; ++c) {
        w.scenes[c] = Scene::createWithSize(Size(kDesignW, kDesignH));
        const auto& items = w.cases[c];
        for (size_t i = 0; i < items.size(); ++i) {
            Sprite* s = spriteFor(items[i]);
            w.scenes[c]->addChild(s);
            // Dress-up: each thumbnail carries its lock badge as a child.
            if (c == 2 && i >= 30 && i + 1 < items.size()) {
                const Item& badge = items[++i];
                Sprite* b = Sprite::createWithTexture(badge.texture);
                b->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
                b->setPosition(s->convertToNodeSpace(Vec2(badge.quad.bl.x, badge.quad.bl.y)));
                b->setScale(0.75f / s->getScaleX(), 0.75f / s->getScaleY());
                s->addChild(b);
            }
        }
        w.scenes[c]->onEnter();
    }
}

bool setUp(World& w) {
    w.surface = HeadlessSurface::create(static_cast<int>(kDesignW), static_cast<int>(kDesignH));
    if (!w.surface)
        return false;
    w.renderer = GLRenderer::create();
    if (!w.renderer)
        return false;
    w.renderer->setDesignSize(Size(kDesignW, kDesignH));
    Random::seed(7);

    // 500 quads of 128 x 128 over 4 textures: in runs of 125, and interleaved.
    Texture2D* four[4];
    for (uint32_t i = 0; i < 4; ++i)
        four[i] = makeTexture(w, 128, 128, i);
    for (int i = 0; i < 500; ++i) {
        Quad q =
            quadAt(Random::realIn(0, kDesignW - 128), Random::realIn(0, kDesignH - 128), 128, 128);
        w.cases[0].push_back({q, four[i / 125], nullptr});
        w.cases[1].push_back({q, four[i % 4], nullptr});
    }

    // Dress-up: 30 full-screen layers, 20 of them through a hue program with a callback.
    w.hueProgram = GLProgram::createWithSources(shaders::kPositionTextureColorNoMvpVert,
                                                SpriteWithHue::shaderBody());
    for (uint32_t i = 0; i < 30; ++i) {
        Texture2D* t = makeTexture(w, 640, 1136, i);
        ProgramState* state = nullptr;
        if (i % 3 != 0) {
            w.states.push_back(ProgramState::create(w.hueProgram.get()));
            state = w.states.back().get();
            auto matrix = std::make_shared<std::array<float, 9>>();
            *matrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            state->setUniformCallback("u_hue", [matrix](GLProgram*, int location) {
                glUniformMatrix3fv(location, 1, GL_FALSE, matrix->data());
            });
            state->setUniformFloat("u_alpha", 1.0f);
        }
        w.cases[2].push_back({quadAt(0, 0, kDesignW, kDesignH), t, state});
    }
    Texture2D* badge = makeTexture(w, 32, 32, 9);
    for (int i = 0; i < 100; ++i) {
        float x = 20 + (i % 10) * 62.0f, y = 200 + (i / 10) * 90.0f;
        w.cases[2].push_back({quadAt(x, y, 56, 80), makeTexture(w, 56, 80, i), nullptr});
        w.cases[2].push_back({quadAt(x + 2, y + 50, 24, 24), badge, nullptr});
    }
    buildScenes(w);
    glFinish();
    return true;
}

void submit(GLRenderer& r, const std::vector<Item>& items) {
    for (const Item& it : items)
        r.addQuad(0, it.quad, it.texture, it.state, BlendFunc::ALPHA_PREMULTIPLIED);
}

void report(benchmark::State& state, const GLRenderer& r) {
    state.counters["draws"] = r.lastFrameStats().drawCalls;
    state.counters["quads"] = r.lastFrameStats().quads;
}

// The renderer's whole frame, waiting for the pixels.
void BM_Frame(benchmark::State& state) {
    if (!gWorld)
        return state.SkipWithError("no GL context");
    GLRenderer& r = *gWorld->renderer;
    const auto& items = gWorld->cases[state.range(0)];
    for (auto _ : state) {
        r.beginFrame();
        submit(r, items);
        r.endFrame();
        glFinish();
    }
    report(state, r);
}

// Sort, batch and vertex fill alone: no GL at all.
void BM_CpuBuild(benchmark::State& state) {
    if (!gWorld)
        return state.SkipWithError("no GL context");
    const auto& items = gWorld->cases[state.range(0)];
    GLProgram* program = ProgramCache::instance().getProgram(ProgramCache::kPositionTextureColor);
    RenderQueue q;
    Projection projection(Rect(0, 0, kDesignW, kDesignH));
    for (auto _ : state) {
        q.clear();
        for (const Item& it : items)
            q.addQuad(0, it.quad, it.texture, it.state, BlendFunc::ALPHA_PREMULTIPLIED);
        q.build(projection, program);
        benchmark::DoNotOptimize(q.steps().data());
    }
    state.counters["steps"] = static_cast<double>(q.steps().size());
}

// The frame's CPU cost including the GL calls, with the wait for the GPU left out.
void BM_SubmitNoFinish(benchmark::State& state) {
    if (!gWorld)
        return state.SkipWithError("no GL context");
    GLRenderer& r = *gWorld->renderer;
    const auto& items = gWorld->cases[state.range(0)];
    for (auto _ : state) {
        r.beginFrame();
        submit(r, items);
        r.endFrame();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    report(state, r);
}

// Raw GL: the same vertices in one prepared buffer, one draw per group.
void rawGL(benchmark::State& state, const std::vector<Item>& items, bool waitForPixels) {
    GLProgram* standard = ProgramCache::instance().getProgram(ProgramCache::kPositionTextureColor);
    RenderQueue q;
    Projection projection(Rect(0, 0, kDesignW, kDesignH));
    for (const Item& it : items)
        q.addQuad(0, it.quad, it.texture, it.state, BlendFunc::ALPHA_PREMULTIPLIED);
    q.build(projection, standard);
    GLuint vbo = 0, ibo = 0;
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, q.vertices().size() * sizeof(Vertex), q.vertices().data(),
                 GL_STATIC_DRAW);
    std::vector<uint16_t> indices;
    for (uint16_t i = 0; i < q.drawnQuads(); ++i) {
        uint16_t b = static_cast<uint16_t>(i * 4);
        indices.insert(indices.end(), {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2),
                                       uint16_t(b + 1), uint16_t(b + 3)});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * 2, indices.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    for (GLuint a = 0; a < 3; ++a)
        glEnableVertexAttribArray(a);
    float mvp[16];
    projection.toMatrix(mvp);
    glBindFramebuffer(GL_FRAMEBUFFER, gWorld->surface->framebuffer());
    glViewport(0, 0, static_cast<GLsizei>(kDesignW), static_cast<GLsizei>(kDesignH));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    int draws = 0;
    for (auto _ : state) {
        draws = 0;
        glClear(GL_COLOR_BUFFER_BIT);
        GLProgram* bound = nullptr;
        for (const auto& step : q.steps()) {
            if (step.program != bound) {
                step.program->use();
                bound = step.program;
                if (bound->usesMvp())
                    glUniformMatrix4fv(bound->getUniformLocation(GLProgram::kUniformMVPMatrix), 1,
                                       GL_FALSE, mvp);
            }
            if (step.state && step.state->hasUniforms())
                step.state->apply();
            glBindTexture(GL_TEXTURE_2D, step.texture->getName());
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(step.quadCount * 6),
                           GL_UNSIGNED_SHORT,
                           reinterpret_cast<void*>(uintptr_t{step.firstQuad} * 12));
            ++draws;
        }
        if (waitForPixels) {
            glFinish();
        } else {
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
    }
    state.counters["draws"] = draws;
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    gWorld->renderer->invalidateState();
}

// The engine's frame through the scene graph, waiting for the pixels.
void BM_SceneFrame(benchmark::State& state) {
    if (!gWorld)
        return state.SkipWithError("no GL context");
    GLRenderer& r = *gWorld->renderer;
    Scene* scene = gWorld->scenes[state.range(0)].get();
    for (auto _ : state) {
        r.beginFrame();
        scene->visit(&r, AffineTransform::IDENTITY, 0);
        r.endFrame();
        glFinish();
    }
    report(state, r);
}

// Its CPU side: visit, sort, batch and the GL calls, without waiting for the GPU.
void BM_SceneSubmitNoFinish(benchmark::State& state) {
    if (!gWorld)
        return state.SkipWithError("no GL context");
    GLRenderer& r = *gWorld->renderer;
    Scene* scene = gWorld->scenes[state.range(0)].get();
    for (auto _ : state) {
        r.beginFrame();
        scene->visit(&r, AffineTransform::IDENTITY, 0);
        r.endFrame();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    report(state, r);
}

// The visit and the queue's sort, batch and vertex fill, with no GL at all.
class QueueRenderer final : public Renderer {
public:
    explicit QueueRenderer(GLProgram* program) : program_(program) {}
    void beginFrame() override { queue.clear(); }
    void endFrame() override { queue.build(Projection(Rect(0, 0, kDesignW, kDesignH)), program_); }
    void addQuad(float z, const Quad& q, Texture2D* t, ProgramState* s, BlendFunc b) override {
        queue.addQuad(z, q, t, s, b);
    }
    void pushScissor(float z, const Rect& r) override { queue.pushScissor(z, r); }
    void popScissor(float z) override { queue.popScissor(z); }
    void addCustom(float z, std::function<void()> work) override {
        queue.addCustom(z, std::move(work));
    }
    RenderQueue queue;

private:
    GLProgram* program_;
};

void BM_SceneCpuBuild(benchmark::State& state) {
    if (!gWorld)
        return state.SkipWithError("no GL context");
    QueueRenderer r(ProgramCache::instance().getProgram(ProgramCache::kPositionTextureColor));
    Scene* scene = gWorld->scenes[state.range(0)].get();
    for (auto _ : state) {
        r.beginFrame();
        scene->visit(&r, AffineTransform::IDENTITY, 0);
        r.endFrame();
        benchmark::DoNotOptimize(r.queue.steps().data());
    }
    state.counters["steps"] = static_cast<double>(r.queue.steps().size());
    state.counters["quads"] = r.queue.drawnQuads();
}

void BM_RawGL(benchmark::State& state) {
    if (!gWorld)
        return state.SkipWithError("no GL context");
    rawGL(state, gWorld->cases[state.range(0)], true);
}

// The raw probe's GL calls alone, without waiting for the GPU: the driver's share of the CPU
// side.
void BM_RawGLNoFinish(benchmark::State& state) {
    if (!gWorld)
        return state.SkipWithError("no GL context");
    rawGL(state, gWorld->cases[state.range(0)], false);
}

// The quad's rectangle, when it is an axis-aligned one.
std::optional<Rect> rectOf(const Quad& q) {
    if (q.bl.y != q.br.y || q.tl.y != q.tr.y || q.bl.x != q.tl.x || q.br.x != q.tr.x)
        return std::nullopt;
    return Rect(q.bl.x, q.bl.y, q.br.x - q.bl.x, q.tl.y - q.bl.y);
}

bool covers(const Rect& outer, const Rect& inner) {
    return outer.getMinX() <= inner.getMinX() && outer.getMinY() <= inner.getMinY() &&
           outer.getMaxX() >= inner.getMaxX() && outer.getMaxY() >= inner.getMaxY();
}

// The same pixels with the fewest calls and the least fill the textures allow: a quad wholly
// under a later opaque one (opaque texture, full vertex alpha, the standard program) is not
// drawn; every texture goes into one atlas (the same texels, a one-texel border repeating each
// edge, so filtering samples what it did), and consecutive quads of one program whose uniforms
// are the same (here every hue state holds the identity and alpha 1) share one state, so the
// queue joins them into one draw. The raw-GL loop then draws the result.
struct FewestCalls {
    std::vector<Item> items;
    RefPtr<Texture2D> atlas;
    int skipped = 0;
};

FewestCalls fewestCalls(const std::vector<Item>& in) {
    FewestCalls out;
    std::vector<const Item*> kept;
    for (size_t i = 0; i < in.size(); ++i) {
        std::optional<Rect> r = rectOf(in[i].quad);
        bool hidden = false;
        for (size_t j = i + 1; r && !hidden && j < in.size(); ++j) {
            const Item& later = in[j];
            std::optional<Rect> lr = rectOf(later.quad);
            hidden = lr && later.texture->isOpaque() && !later.state && later.quad.bl.a == 255 &&
                     later.quad.br.a == 255 && later.quad.tl.a == 255 && later.quad.tr.a == 255 &&
                     covers(*lr, *r);
        }
        if (hidden)
            ++out.skipped;
        else
            kept.push_back(&in[i]);
    }
    // Shelf packing, tallest first.
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    std::vector<const Texture2D*> textures;
    double area = 0;
    int widest = 0;
    for (const Item* it : kept) {
        if (std::find(textures.begin(), textures.end(), it->texture) == textures.end()) {
            textures.push_back(it->texture);
            area += (it->texture->getPixelsWide() + 2.0) * (it->texture->getPixelsHigh() + 2);
            widest = std::max(widest, it->texture->getPixelsWide() + 2);
        }
    }
    // About square, at most 8192 wide.
    const int width = std::min({8192, static_cast<int>(maxSide),
                                std::max(widest, static_cast<int>(std::ceil(std::sqrt(area))))});
    std::sort(textures.begin(), textures.end(), [](const Texture2D* a, const Texture2D* b) {
        return a->getPixelsHigh() > b->getPixelsHigh();
    });
    std::map<const Texture2D*, std::pair<int, int>> at;  // texels' top-left in the atlas
    int x = 0, y = 0, shelf = 0;
    for (const Texture2D* t : textures) {
        const int w = t->getPixelsWide() + 2, h = t->getPixelsHigh() + 2;
        if (x + w > width)
            x = 0, y += shelf, shelf = 0;
        at[t] = {x + 1, y + 1};
        x += w;
        shelf = std::max(shelf, h);
    }
    const int height = y + shelf;
    if (height > maxSide)
        return out;  // does not fit: no atlas, the caller reports it
    Image atlas(width, height);
    for (const Texture2D* t : textures) {
        const Image image = patternImage(t->getPixelsWide(), t->getPixelsHigh(), gSeeds[t]);
        const auto [ax, ay] = at[t];
        for (int ty = -1; ty <= image.height; ++ty) {
            for (int tx = -1; tx <= image.width; ++tx) {
                const int sx = std::clamp(tx, 0, image.width - 1);
                const int sy = std::clamp(ty, 0, image.height - 1);
                std::memcpy(&atlas.pixels[(static_cast<size_t>(ay + ty) * width + ax + tx) * 4],
                            &image.pixels[(static_cast<size_t>(sy) * image.width + sx) * 4], 4);
            }
        }
    }
    out.atlas = Texture2D::createWithImage(atlas);
    if (!out.atlas)
        return out;
    ProgramState* shared = nullptr;  // the state of the run of hue quads going on
    for (const Item* it : kept) {
        Item item = *it;
        const auto [ax, ay] = at[it->texture];
        for (Vertex* v : {&item.quad.bl, &item.quad.br, &item.quad.tl, &item.quad.tr}) {
            v->u = (ax + v->u * it->texture->getPixelsWide()) / width;
            v->v = (ay + v->v * it->texture->getPixelsHigh()) / height;
        }
        item.texture = out.atlas.get();
        if (item.state) {
            shared =
                shared && shared->getProgram() == item.state->getProgram() ? shared : item.state;
            item.state = shared;
        } else {
            shared = nullptr;
        }
        out.items.push_back(item);
    }
    return out;
}

// The fewest-calls probe, waiting for the pixels; "skipped": quads not drawn as covered.
void BM_FewestCallsGL(benchmark::State& state) {
    if (!gWorld)
        return state.SkipWithError("no GL context");
    FewestCalls probe = fewestCalls(gWorld->cases[state.range(0)]);
    if (!probe.atlas)
        return state.SkipWithError("the textures do not fit one atlas here");
    rawGL(state, probe.items, true);
    // Its pixels against the engine's frame of the same quads: channels that differ, and by
    // how much at most.
    std::optional<Image> ours = gWorld->surface->readPixels();
    GLRenderer& r = *gWorld->renderer;
    r.beginFrame();
    submit(r, gWorld->cases[state.range(0)]);
    r.endFrame();
    std::optional<Image> engine = gWorld->surface->readPixels();
    if (!ours || !engine || ours->pixels.size() != engine->pixels.size())
        return state.SkipWithError("cannot read the frame back");
    double differing = 0;
    int most = 0;
    for (size_t i = 0; i < ours->pixels.size(); ++i) {
        const int d = std::abs(int{ours->pixels[i]} - int{engine->pixels[i]});
        differing += d != 0;
        most = std::max(most, d);
    }
    state.counters["channels_differing"] = differing;
    state.counters["most_difference"] = most;
    state.counters["skipped"] = probe.skipped;
    state.counters["atlas_MB"] = static_cast<double>(probe.atlas->getPixelsWide()) *
                                 probe.atlas->getPixelsHigh() * 4 / (1 << 20);
}

// Three full-screen sprites of one opaque 640 x 1136 texture, drawn through the scene graph:
// arg 1 as the engine draws them (blending off, the texture known opaque at load), arg 0 with
// the same quads forced through blending, to show what blending costs the driver.
void BM_OpaqueLayers(benchmark::State& state) {
    if (!gWorld)
        return state.SkipWithError("no GL context");
    GLRenderer& r = *gWorld->renderer;
    Image image(static_cast<int>(kDesignW), static_cast<int>(kDesignH));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.setPixel(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 90, 255});
    RefPtr<Texture2D> texture = Texture2D::createWithImage(image);
    RefPtr<Scene> scene = Scene::createWithSize(Size(kDesignW, kDesignH));
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::createWithTexture(texture.get());
        s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        scene->addChild(s);
    }
    const bool engineWay = state.range(0) != 0;
    for (auto _ : state) {
        r.beginFrame();
        if (engineWay) {
            scene->visit(&r, AffineTransform::IDENTITY, 0);
        } else {
            for (int i = 0; i < 3; ++i)
                r.addQuad(0, quadAt(0, 0, kDesignW, kDesignH), texture.get(), nullptr,
                          BlendFunc::ALPHA_PREMULTIPLIED);
        }
        r.endFrame();
        glFinish();
    }
    state.counters["unblended"] = r.lastFrameStats().unblendedQuads;
    state.counters["draws"] = r.lastFrameStats().drawCalls;
}

void cases(benchmark::internal::Benchmark* b) {
    b->ArgName("case")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Frame)->Apply(cases);
BENCHMARK(BM_RawGL)->Apply(cases);
BENCHMARK(BM_RawGLNoFinish)->Apply(cases);
BENCHMARK(BM_FewestCallsGL)->Apply(cases);
BENCHMARK(BM_SubmitNoFinish)->Apply(cases);
BENCHMARK(BM_CpuBuild)->Apply(cases);
BENCHMARK(BM_SceneFrame)->Apply(cases);
BENCHMARK(BM_SceneSubmitNoFinish)->Apply(cases);
BENCHMARK(BM_SceneCpuBuild)->Apply(cases);
BENCHMARK(BM_OpaqueLayers)->ArgName("unblended")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ve

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf(
        "cases: 0 = 500 quads over 4 textures in runs, 1 = the same interleaved, "
        "2 = dress-up (30 full-screen layers + 100 thumbnails with badges)\n");
    auto world = std::make_unique<ve::World>();
    if (ve::setUp(*world))
        ve::gWorld = world.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ve::gWorld = nullptr;
    for (auto& scene : world->scenes) {
        if (scene)
            scene->onExit();
        scene.reset();
    }
    world->states.clear();
    world->textures.clear();
    world->hueProgram.reset();
    ve::AutoreleasePool::instance().drain();
    ve::ProgramCache::instance().removeAll();
    world->renderer.reset();
    world->surface.reset();
    return 0;
}
