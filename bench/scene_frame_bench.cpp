// Every scene's busiest second of play against a raw-GL probe. A fresh install plays the tour's
// inputs (apps/velvet/scripts/tour.txt without its screenshots) through velvet::Session; a first
// play with drawing off counts each frame's draw work on the CPU alone (the renderer's batches
// and the pixels its quads cover) and picks, for each scene, the 60 consecutive frames with the
// most; a second play, drawing headless, then draws each frame of those windows three times:
// with the renderer's frame record on, through the same sort and batching without GL (their own
// CPU time), and ours as measured (visit, sort, batch, submit: thread CPU time; then the wall
// time until glFinish). When the window ends the recorded GL work is replayed by a probe of its
// own: every frame's vertices in a buffer made in advance, one draw call per run of consecutive
// quads sharing program and uniform values, textures, blending and scissor. The last frame of
// each window is read back from both and compared pixel by pixel.
#include <benchmark/benchmark.h>
#include <time.h>

#include <sched.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/velvet/FrameOutput.h"
#include "apps/velvet/ScriptRunner.h"
#include "apps/velvet/Session.h"
#include "bench/TourPlay.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GLSurface.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/ProgramState.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "game/app/Phases.h"

namespace {

constexpr int kWindow = 60;  // frames: one second of play
constexpr float kWidth = 640, kHeight = 1136;
// The draw work of a frame, in estimated microseconds of this machine's software GL: a draw
// call's driver work, and a full screen of covered pixels filled.
constexpr double kDrawCallUs = 30, kScreenUs = 1000;

// Every scene of the game, by the name the runner reports (phases::kScenes).
constexpr int kSceneCount = static_cast<int>(std::size(phases::kScenes));
const char* const* const kScenes = [] {
    static const char* names[kSceneCount];
    for (int i = 0; i < kSceneCount; ++i)
        names[i] = phases::kScenes[i].name;
    return names;
}();

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double wallMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the director shows: the transition while one runs, else the running scene.
ve::Node* shownRoot() {
    ve::Director* director = ve::Director::getInstance();
    if (ve::TransitionScene* t = director->getRunningTransition())
        return t;
    return director->getRunningScene();
}

// The frame's draw work without GL: the renderer's own sort and batching (RenderQueue), the
// pixels its quads cover on the screen; render targets drawn during the visit are left out.
// Optionally keeps every texture and program state the frame uses alive.
class WorkCounter final : public ve::Renderer {
public:
    struct Work {
        uint32_t draws = 0, quads = 0;
        double pixels = 0;
        double score() const {
            return draws * kDrawCallUs + pixels / (kWidth * kHeight) * kScreenUs;
        }
    };
    Work count(ve::Node* root) {
        if (root) {
            beginFrame();
            root->visit(this, ve::AffineTransform::IDENTITY, 0);
            endFrame();
        }
        return root ? work_ : Work{};
    }
    void keepAlive(bool on) { keep_ = on; }
    // The GL name and pixel size of every texture kept alive.
    std::map<GLuint, std::pair<int, int>> keptSizes() const {
        std::map<GLuint, std::pair<int, int>> out;
        for (const auto& [t, ref] : textures_)
            if (t->getName() != 0)
                out[t->getName()] = {t->getPixelsWide(), t->getPixelsHigh()};
        return out;
    }
    void releaseKept() {
        textures_.clear();
        states_.clear();
    }

    void beginFrame() override {
        queue_.clear();
        depth_ = 0;
        work_ = {};
    }
    void endFrame() override {
        ve::GLProgram* standard =
            ve::ProgramCache::instance().getProgram(ve::ProgramCache::kPositionTextureColor);
        queue_.build(ve::Projection(ve::Rect(0, 0, kWidth, kHeight)), standard);
        for (const auto& step : queue_.steps())
            if (step.kind == ve::RenderQueue::StepKind::Draw && step.quadCount > 0 && step.program)
                ++work_.draws;
        work_.quads = queue_.drawnQuads();
    }
    void addQuad(float z, const ve::Quad& q, ve::Texture2D* t, ve::ProgramState* s,
                 ve::BlendFunc b) override {
        if (depth_ > 0)
            return;
        queue_.addQuad(z, q, t, s, b);
        float x0 = std::max(0.0f, std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x}));
        float x1 = std::min(kWidth, std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x}));
        float y0 = std::max(0.0f, std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y}));
        float y1 = std::min(kHeight, std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y}));
        if (x1 > x0 && y1 > y0)
            work_.pixels += static_cast<double>(x1 - x0) * (y1 - y0);
        if (keep_) {
            if (t)
                textures_.try_emplace(t, t);
            if (s)
                states_.try_emplace(s, s);
        }
    }
    void pushScissor(float z, const ve::Rect& r) override {
        if (depth_ == 0)
            queue_.pushScissor(z, r);
    }
    void popScissor(float z) override {
        if (depth_ == 0)
            queue_.popScissor(z);
    }
    void addCustom(float z, std::function<void()> work) override {
        if (depth_ == 0)
            queue_.addCustom(z, std::move(work));
    }
    // The frame's world, as the GL renderer says for its frame pass (so views wholly beside
    // the screen are skipped by both alike).
    std::optional<ve::Rect> passWorld() const override { return ve::Rect(0, 0, kWidth, kHeight); }
    void beginTarget(ve::RenderTarget*) override { ++depth_; }
    void endTarget() override {
        if (depth_ > 0)
            --depth_;
    }

private:
    ve::RenderQueue queue_;
    int depth_ = 0;
    Work work_;
    bool keep_ = false;
    std::map<ve::Texture2D*, ve::RefPtr<ve::Texture2D>> textures_;
    std::map<ve::ProgramState*, ve::RefPtr<ve::ProgramState>> states_;
};

// A fresh install playing the script; `afterFrame` runs after every frame. Empty on success,
// else what went wrong.
std::string play(bool drawing, const std::function<void(velvet::Session&)>& afterFrame,
                 const std::function<bool()>& done) {
    // Drawing, every frame is drawn (the headless default draws none, so none could be timed).
    benchplay::FreshInstall install(drawing, /*drawEveryFrame=*/drawing);
    velvet::Session* session = install.session();
    if (!session)
        return install.error();
    // Images decoded as they are asked for, so a timed frame is drawing alone, as the probe's.
    ve::TextureCache::instance().setDecodeWhenDrawn(false);
    session->setAfterFrame([&afterFrame, session] { afterFrame(*session); });
    std::ostringstream out, err;
    // The script a line at a time, so the play can stop once every wanted window is over.
    std::istringstream whole(benchplay::tourWithoutScreenshots());
    int status = velvet::ScriptRunner::kOk;
    velvet::ScriptRunner runner(*session, out, err);
    for (std::string line;
         status == velvet::ScriptRunner::kOk && !done() && std::getline(whole, line);) {
        std::istringstream one(line + "\n");
        status = runner.run(one, "tour");
    }
    if (!done() && status == velvet::ScriptRunner::kOk)
        session->frames(kWindow);  // the map after the show
    install.end();
    if (status != velvet::ScriptRunner::kOk)
        return "the play stopped (" + std::to_string(status) + "): " + err.str().substr(0, 300);
    return {};
}

// Each scene's busiest window: first frame (after which frame number), found once per process
// with drawing off.
struct Window {
    int64_t first = -1;  // frame index (0-based) of the window's first frame
    int frames = 0;
    double score = 0;
};
struct Windows {
    std::string error;
    Window byScene[kSceneCount];
};

int sceneIndex(const std::string& name) {
    for (int i = 0; i < kSceneCount; ++i)
        if (name == kScenes[i])
            return i;
    return -1;
}

const Windows& windows() {
    static Windows w = [] {
        Windows found;
        std::vector<int> scene;  // per frame
        std::vector<double> score;
        WorkCounter counter;
        found.error = play(
            false,
            [&](velvet::Session& s) {
                scene.push_back(sceneIndex(s.sceneName()));
                score.push_back(counter.count(shownRoot()).score());
            },
            [] { return false; });
        for (int sc = 0; sc < kSceneCount; ++sc) {
            Window& best = found.byScene[sc];
            // Over every stretch of consecutive frames of this scene: the window of the most work
            // (the whole stretch when shorter than a window and no longer one exists).
            for (size_t i = 0; i < scene.size();) {
                if (scene[i] != sc) {
                    ++i;
                    continue;
                }
                size_t end = i;
                while (end < scene.size() && scene[end] == sc)
                    ++end;
                int len = static_cast<int>(std::min<size_t>(end - i, kWindow));
                double sum = 0;
                for (size_t k = i; k < i + len; ++k)
                    sum += score[k];
                for (size_t start = i;; ++start) {
                    if (len > best.frames || (len == best.frames && sum > best.score)) {
                        best.first = static_cast<int64_t>(start);
                        best.frames = len;
                        best.score = sum;
                    }
                    if (start + len >= end)
                        break;
                    sum += score[start + len] - score[start];
                }
                i = end;
            }
        }
        return found;
    }();
    return w;
}

// ---- The probe ----

// One draw call of the probe: a run of recorded quads with one GL state.
struct ProbeRun {
    const ve::FrameRecord::Draw* state;
    uint32_t firstQuad, quads;
};
struct ProbeFrame {
    GLuint vbo = 0;
    ve::Color4F clear;
    std::vector<ProbeRun> runs;
    uint32_t quads = 0;
    uint32_t skippedPasses = 0;  // render target passes and custom work the probe leaves out
};

constexpr uint32_t kSegmentQuads = 16384;  // 16-bit indices

// The indices of kSegmentQuads quads, in the current context (one per play: each session has
// its own).
GLuint makeQuadIndices() {
    std::vector<uint16_t> indices;
    indices.reserve(size_t{kSegmentQuads} * 6);
    for (uint32_t q = 0; q < kSegmentQuads; ++q) {
        auto b = static_cast<uint16_t>(q * 4);
        indices.insert(indices.end(), {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2),
                                       uint16_t(b + 1), uint16_t(b + 3)});
    }
    GLuint ibo = 0;
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2),
                 indices.data(), GL_STATIC_DRAW);
    return ibo;
}

ProbeFrame prepare(const ve::FrameRecord& record) {
    ProbeFrame f;
    f.clear = record.clearColor;
    std::vector<ve::Vertex> vertices;
    for (const auto& pass : record.passes)
        if (!pass.frame || pass.customSteps > 0)
            ++f.skippedPasses;
    for (const auto& d : record.draws) {
        if (!record.passes[d.pass].frame)
            continue;
        if (f.runs.empty() || !f.runs.back().state->sameState(d))
            f.runs.push_back({&d, f.quads, 0});
        f.runs.back().quads += d.quads();
        f.quads += d.quads();
        vertices.insert(vertices.end(), d.vertices.begin(), d.vertices.end());
    }
    // Runs never cross a 16-bit index segment.
    std::vector<ProbeRun> split;
    for (ProbeRun r : f.runs) {
        while (r.quads > 0) {
            uint32_t room = kSegmentQuads - r.firstQuad % kSegmentQuads;
            uint32_t n = std::min(room, r.quads);
            split.push_back({r.state, r.firstQuad, n});
            r.firstQuad += n;
            r.quads -= n;
        }
    }
    f.runs = std::move(split);
    glGenBuffers(1, &f.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, f.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(std::max<size_t>(1, vertices.size() * sizeof(ve::Vertex))),
                 vertices.empty() ? nullptr : vertices.data(), GL_STATIC_DRAW);
    return f;
}

void upload(const ve::FrameRecord::Uniform& u) {
    const float* f = u.floats.data();
    const int* i = u.ints.data();
    switch (u.type) {
        case GL_FLOAT:
            glUniform1fv(u.location, 1, f);
            break;
        case GL_FLOAT_VEC2:
            glUniform2fv(u.location, 1, f);
            break;
        case GL_FLOAT_VEC3:
            glUniform3fv(u.location, 1, f);
            break;
        case GL_FLOAT_VEC4:
            glUniform4fv(u.location, 1, f);
            break;
        case GL_FLOAT_MAT2:
            glUniformMatrix2fv(u.location, 1, GL_FALSE, f);
            break;
        case GL_FLOAT_MAT3:
            glUniformMatrix3fv(u.location, 1, GL_FALSE, f);
            break;
        case GL_FLOAT_MAT4:
            glUniformMatrix4fv(u.location, 1, GL_FALSE, f);
            break;
        case GL_INT_VEC2:
        case GL_BOOL_VEC2:
            glUniform2iv(u.location, 1, i);
            break;
        case GL_INT_VEC3:
        case GL_BOOL_VEC3:
            glUniform3iv(u.location, 1, i);
            break;
        case GL_INT_VEC4:
        case GL_BOOL_VEC4:
            glUniform4iv(u.location, 1, i);
            break;
        default:
            if (!u.ints.empty())
                glUniform1iv(u.location, 1, i);
    }
}

void bindSegment(uint32_t segment) {
    const char* base =
        reinterpret_cast<const char*>(uintptr_t{segment} * kSegmentQuads * 4 * sizeof(ve::Vertex));
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ve::Vertex), base);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ve::Vertex),
                          base + offsetof(ve::Vertex, u));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ve::Vertex),
                          base + offsetof(ve::Vertex, r));
}

// Draws one prepared frame into `fbo`: only what changes from run to run is set.
void replay(const ProbeFrame& f, GLuint fbo, GLuint ibo) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, static_cast<GLsizei>(kWidth), static_cast<GLsizei>(kHeight));
    glDisable(GL_SCISSOR_TEST);
    glClearColor(f.clear.r, f.clear.g, f.clear.b, f.clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindBuffer(GL_ARRAY_BUFFER, f.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    for (GLuint a = 0; a < 3; ++a)
        glEnableVertexAttribArray(a);
    uint32_t segment = 0;
    bindSegment(0);
    glActiveTexture(GL_TEXTURE0);
    // What GL holds: per program the uniform values uploaded in this frame.
    std::map<uint32_t, std::map<int, const ve::FrameRecord::Uniform*>> uniforms;
    uint32_t program = 0;
    std::map<int, uint32_t> textures;
    int blend = -1, scissor = -1;
    uint32_t funcs[4] = {0, 0, 0, 0};
    int box[4] = {-1, -1, -1, -1};
    for (const ProbeRun& run : f.runs) {
        const ve::FrameRecord::Draw& d = *run.state;
        if (d.program != program) {
            glUseProgram(d.program);
            program = d.program;
        }
        auto& held = uniforms[program];
        for (const auto& u : d.uniforms) {
            const ve::FrameRecord::Uniform*& now = held[u.location];
            if (!now || !(*now == u)) {
                upload(u);
                now = &u;
            }
        }
        for (const auto& t : d.textures) {
            auto it = textures.find(t.unit);
            if (it != textures.end() && it->second == t.name)
                continue;
            if (t.unit != 0)
                glActiveTexture(GL_TEXTURE0 + t.unit);
            glBindTexture(GL_TEXTURE_2D, t.name);
            if (t.unit != 0)
                glActiveTexture(GL_TEXTURE0);
            textures[t.unit] = t.name;
        }
        if (blend != static_cast<int>(d.blend)) {
            d.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            blend = d.blend;
        }
        if (d.blend && (funcs[0] != d.blendSrcRgb || funcs[1] != d.blendDstRgb ||
                        funcs[2] != d.blendSrcAlpha || funcs[3] != d.blendDstAlpha)) {
            glBlendFuncSeparate(d.blendSrcRgb, d.blendDstRgb, d.blendSrcAlpha, d.blendDstAlpha);
            funcs[0] = d.blendSrcRgb, funcs[1] = d.blendDstRgb;
            funcs[2] = d.blendSrcAlpha, funcs[3] = d.blendDstAlpha;
        }
        if (scissor != static_cast<int>(d.scissor)) {
            d.scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
            scissor = d.scissor;
        }
        if (d.scissor && !std::equal(box, box + 4, d.scissorBox)) {
            glScissor(d.scissorBox[0], d.scissorBox[1], d.scissorBox[2], d.scissorBox[3]);
            std::copy(d.scissorBox, d.scissorBox + 4, box);
        }
        if (run.firstQuad / kSegmentQuads != segment) {
            segment = run.firstQuad / kSegmentQuads;
            bindSegment(segment);
        }
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(run.quads * 6), GL_UNSIGNED_SHORT,
            reinterpret_cast<const void*>(uintptr_t{run.firstQuad % kSegmentQuads} * 12));
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
}

// ---- The least-fill probe ----
// The same frames drawn with the least fill the textures allow: every recorded quad of the
// frame pass drawn only over the pixels where it can change the frame, found from the
// textures' own pixels (read back from GL once a window): the bounds of its texels that are
// not transparent, less what later opaque quads overwrite (the largest rectangle of opaque
// texels of each texture), and the opaque part of an opaque-blending quad drawn with blending
// off. Each piece is the recorded quad under a scissor box, so its pixels are the recorded
// ones. No atlas: on this driver a draw call costs little against fill (render_bench:
// 500 draws 1.19x one), and each piece needs a scissor of its own anyway.

struct TexelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : 1LL * (x1 - x0) * (y1 - y0); }
};
TexelBox meet(const TexelBox& a, const TexelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

struct TextureAlpha {
    int w = 0, h = 0;
    TexelBox visible;  // texels with alpha > 0
    TexelBox opaque;   // the largest rectangle of texels with alpha 255
};

// The texture's pixels read through a framebuffer (row 0 = texture coordinate v 0).
TextureAlpha alphaOf(GLuint name, GLuint fbo, int w, int h) {
    TextureAlpha a;
    a.w = w, a.h = h;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        a.visible = {0, 0, w, h};  // unknown: all of it shows, none is opaque
        return a;
    }
    std::vector<uint8_t> px(size_t(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    auto alpha = [&](int x, int y) { return px[(size_t(y) * w + x) * 4 + 3]; };
    a.visible = {w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alpha(x, y)) {
                a.visible.x0 = std::min(a.visible.x0, x),
                a.visible.x1 = std::max(a.visible.x1, x + 1);
                a.visible.y0 = std::min(a.visible.y0, y),
                a.visible.y1 = std::max(a.visible.y1, y + 1);
            }
    // The largest opaque rectangle: per row the heights of opaque columns ending there, and
    // the largest rectangle under that histogram.
    std::vector<int> height(w, 0), stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            height[x] = alpha(x, y) == 255 ? height[x] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= w; ++x) {
            int hx = x < w ? height[x] : 0;
            while (!stack.empty() && height[stack.back()] >= hx) {
                int top = height[stack.back()];
                stack.pop_back();
                int left = stack.empty() ? 0 : stack.back() + 1;
                TexelBox r{left, y + 1 - top, x, y + 1};
                if (r.area() > a.opaque.area())
                    a.opaque = r;
            }
            stack.push_back(x);
        }
    }
    return a;
}

// A recorded quad's pixel box in the frame (bl br tl tr), cut to the viewport and its scissor.
// Programs without a 4x4 matrix were given clip-space positions.
TexelBox quadBox(const ve::FrameRecord::Draw& d, const ve::Vertex* q) {
    bool world = false;
    for (const auto& u : d.uniforms)
        world = world || u.type == GL_FLOAT_MAT4;
    auto X = [&](float x) { return world ? x : (x + 1) / 2 * kWidth; };
    auto Y = [&](float y) { return world ? y : (y + 1) / 2 * kHeight; };
    float x0 = X(std::min({q[0].x, q[1].x, q[2].x, q[3].x}));
    float x1 = X(std::max({q[0].x, q[1].x, q[2].x, q[3].x}));
    float y0 = Y(std::min({q[0].y, q[1].y, q[2].y, q[3].y}));
    float y1 = Y(std::max({q[0].y, q[1].y, q[2].y, q[3].y}));
    TexelBox box{int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1))};
    box = meet(box, {0, 0, int(kWidth), int(kHeight)});
    if (d.scissor)
        box = meet(box, {d.scissorBox[0], d.scissorBox[1], d.scissorBox[0] + d.scissorBox[2],
                         d.scissorBox[1] + d.scissorBox[3]});
    return box;
}

// The pixels a recorded frame's draws fill (each quad's box in the frame pass).
double filledPixels(const ve::FrameRecord& record) {
    double sum = 0;
    for (const auto& d : record.draws)
        if (record.passes[d.pass].frame)
            for (uint32_t k = 0; k < d.quads(); ++k)
                sum += static_cast<double>(quadBox(d, &d.vertices[size_t(k) * 4]).area());
    return sum;
}

struct LeastPiece {
    const ve::FrameRecord::Draw* state;
    uint32_t quad;  // in the frame's vertex buffer
    TexelBox box;   // the scissor, in pixels
    bool blend;
};
struct LeastFrame {
    GLuint vbo = 0;
    ve::Color4F clear;
    std::vector<LeastPiece> pieces;
    double pixels = 0;  // filled
};

// The frame's pieces, back to front as drawn, from each quad's needed pixels.
LeastFrame prepareLeast(const ve::FrameRecord& record, GLuint standardProgram,
                        std::map<GLuint, TextureAlpha>& alphas, GLuint readFbo,
                        const std::map<GLuint, std::pair<int, int>>& sizes) {
    LeastFrame f;
    f.clear = record.clearColor;
    const int W = static_cast<int>(kWidth), H = static_cast<int>(kHeight);
    std::vector<ve::Vertex> vertices;
    struct Item {
        const ve::FrameRecord::Draw* d;
        uint32_t quad;
        TexelBox need, opaque;
        bool opaqueBlend;
    };
    std::vector<Item> items;
    for (const auto& d : record.draws) {
        if (!record.passes[d.pass].frame)
            continue;
        for (uint32_t k = 0; k < d.quads(); ++k) {
            const ve::Vertex* q = &d.vertices[size_t(k) * 4];  // bl br tl tr
            Item it{&d, static_cast<uint32_t>(vertices.size() / 4), {}, {}, false};
            vertices.insert(vertices.end(), q, q + 4);
            const float x0 = std::min({q[0].x, q[1].x, q[2].x, q[3].x});
            const float x1 = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
            const float y0 = std::min({q[0].y, q[1].y, q[2].y, q[3].y});
            const float y1 = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
            it.need = quadBox(d, q);
            const bool axis = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[2].x &&
                              q[1].x == q[3].x && q[0].u == q[2].u && q[1].u == q[3].u &&
                              q[0].v == q[1].v && q[2].v == q[3].v && q[0].u != q[1].u &&
                              q[0].v != q[2].v && q[0].x != q[1].x && q[0].y != q[2].y;
            GLuint tex = d.textures.empty() ? 0 : d.textures.front().name;
            auto size = sizes.find(tex);
            if (d.program == standardProgram && axis && size != sizes.end()) {
                auto found = alphas.find(tex);
                if (found == alphas.end())
                    found = alphas
                                .emplace(tex, alphaOf(tex, readFbo, size->second.first,
                                                      size->second.second))
                                .first;
                const TextureAlpha& ta = found->second;
                // Texels to pixels through the quad's mapping (viewport = design size here).
                auto map = [&](float tx0, float ty0, float tx1, float ty1) {
                    float du = (q[1].x - q[0].x) / (q[1].u - q[0].u),
                          dv = (q[2].y - q[0].y) / (q[2].v - q[0].v);
                    float xa = q[0].x + (tx0 / ta.w - q[0].u) * du,
                          xb = q[0].x + (tx1 / ta.w - q[0].u) * du;
                    float ya = q[0].y + (ty0 / ta.h - q[0].v) * dv,
                          yb = q[0].y + (ty1 / ta.h - q[0].v) * dv;
                    return std::array<float, 4>{std::min(xa, xb), std::min(ya, yb),
                                                std::max(xa, xb), std::max(ya, yb)};
                };
                const bool keepsDst =
                    !d.blend || d.blendDstRgb == GL_ONE || d.blendDstRgb == GL_ONE_MINUS_SRC_ALPHA;
                if (d.blend && keepsDst) {
                    const TexelBox& v = ta.visible;
                    if (v.empty()) {
                        it.need = {};
                    } else {
                        auto r = map(v.x0 - 1 <= 0 ? -1e9f : float(v.x0 - 1),
                                     v.y0 - 1 <= 0 ? -1e9f : float(v.y0 - 1),
                                     v.x1 + 1 >= ta.w ? 1e9f : float(v.x1 + 1),
                                     v.y1 + 1 >= ta.h ? 1e9f : float(v.y1 + 1));
                        it.need = meet(it.need, {int(std::floor(r[0])), int(std::floor(r[1])),
                                                 int(std::ceil(r[2])), int(std::ceil(r[3]))});
                    }
                }
                const bool alphaFull =
                    q[0].a == 255 && q[1].a == 255 && q[2].a == 255 && q[3].a == 255;
                const bool replaces =
                    !d.blend || ((d.blendSrcRgb == GL_ONE || d.blendSrcRgb == GL_SRC_ALPHA) &&
                                 d.blendDstRgb == GL_ONE_MINUS_SRC_ALPHA &&
                                 (d.blendSrcAlpha == GL_ONE || d.blendSrcAlpha == GL_SRC_ALPHA) &&
                                 d.blendDstAlpha == GL_ONE_MINUS_SRC_ALPHA);
                const TexelBox& o = ta.opaque;
                if (alphaFull && replaces && o.x1 - o.x0 > 2 && o.y1 - o.y0 > 2) {
                    bool whole = o.x0 == 0 && o.y0 == 0 && o.x1 == ta.w && o.y1 == ta.h;
                    auto r = whole ? map(-1e9f, -1e9f, 1e9f, 1e9f)
                                   : map(float(o.x0 + 1), float(o.y0 + 1), float(o.x1 - 1),
                                         float(o.y1 - 1));
                    r[0] = std::max(r[0], x0), r[1] = std::max(r[1], y0), r[2] = std::min(r[2], x1),
                    r[3] = std::min(r[3], y1);
                    // Pixels whose centre surely lies inside.
                    TexelBox in{int(std::ceil(r[0] + 1.0f / 64 - 0.5f)),
                                int(std::ceil(r[1] + 1.0f / 64 - 0.5f)),
                                int(std::floor(r[2] - 1.0f / 64 - 0.5f)) + 1,
                                int(std::floor(r[3] - 1.0f / 64 - 0.5f)) + 1};
                    it.opaque = meet(in, it.need);
                    it.opaqueBlend = d.blend;
                }
            }
            items.push_back(it);
        }
    }
    // Back to front: a mask of the pixels later opaque pieces overwrite; each quad's needed box
    // loses its rows and columns at the edges that are wholly overwritten.
    std::vector<uint8_t> mask(size_t(W) * H, 0);
    auto rowDone = [&](int y, int xa, int xb) {
        for (int x = xa; x < xb; ++x)
            if (!mask[size_t(y) * W + x])
                return false;
        return true;
    };
    auto colDone = [&](int x, int ya, int yb) {
        for (int y = ya; y < yb; ++y)
            if (!mask[size_t(y) * W + x])
                return false;
        return true;
    };
    std::vector<LeastPiece> reversed;
    for (size_t k = items.size(); k-- > 0;) {
        Item& it = items[k];
        TexelBox& b = it.need;
        while (!b.empty() && rowDone(b.y0, b.x0, b.x1))
            ++b.y0;
        while (!b.empty() && rowDone(b.y1 - 1, b.x0, b.x1))
            --b.y1;
        while (!b.empty() && colDone(b.x0, b.y0, b.y1))
            ++b.x0;
        while (!b.empty() && colDone(b.x1 - 1, b.y0, b.y1))
            --b.x1;
        if (b.empty())
            continue;
        TexelBox o = meet(it.opaque, b);
        // The needed box less its opaque part: up to four blended strips and the opaque middle
        // unblended (its pixels replace, so blending them changes nothing).
        if (!o.empty() && it.opaqueBlend) {
            TexelBox strips[4] = {{b.x0, b.y0, b.x1, o.y0},
                                  {b.x0, o.y1, b.x1, b.y1},
                                  {b.x0, o.y0, o.x0, o.y1},
                                  {o.x1, o.y0, b.x1, o.y1}};
            for (const TexelBox& s : strips)
                if (!s.empty())
                    reversed.push_back({it.d, it.quad, s, true});
            reversed.push_back({it.d, it.quad, o, false});
        } else {
            reversed.push_back({it.d, it.quad, b, it.d->blend});
        }
        f.pixels += static_cast<double>(b.area());
        for (int y = o.y0; !o.empty() && y < o.y1; ++y)
            std::fill(mask.begin() + size_t(y) * W + o.x0, mask.begin() + size_t(y) * W + o.x1, 1);
    }
    f.pieces.assign(reversed.rbegin(), reversed.rend());
    glGenBuffers(1, &f.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, f.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(std::max<size_t>(1, vertices.size() * sizeof(ve::Vertex))),
                 vertices.empty() ? nullptr : vertices.data(), GL_STATIC_DRAW);
    return f;
}

// Draws the pieces: each its quad under its scissor, only the state that changes set.
void replayLeast(const LeastFrame& f, GLuint fbo, GLuint ibo) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, static_cast<GLsizei>(kWidth), static_cast<GLsizei>(kHeight));
    glDisable(GL_SCISSOR_TEST);
    glClearColor(f.clear.r, f.clear.g, f.clear.b, f.clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glBindBuffer(GL_ARRAY_BUFFER, f.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    for (GLuint a = 0; a < 3; ++a)
        glEnableVertexAttribArray(a);
    uint32_t segment = 0;
    bindSegment(0);
    glActiveTexture(GL_TEXTURE0);
    std::map<uint32_t, std::map<int, const ve::FrameRecord::Uniform*>> uniforms;
    uint32_t program = 0;
    std::map<int, uint32_t> textures;
    int blend = -1;
    uint32_t funcs[4] = {0, 0, 0, 0};
    for (const LeastPiece& p : f.pieces) {
        const ve::FrameRecord::Draw& d = *p.state;
        if (d.program != program) {
            glUseProgram(d.program);
            program = d.program;
        }
        auto& held = uniforms[program];
        for (const auto& u : d.uniforms) {
            const ve::FrameRecord::Uniform*& now = held[u.location];
            if (!now || !(*now == u)) {
                upload(u);
                now = &u;
            }
        }
        for (const auto& t : d.textures) {
            auto it = textures.find(t.unit);
            if (it != textures.end() && it->second == t.name)
                continue;
            if (t.unit != 0)
                glActiveTexture(GL_TEXTURE0 + t.unit);
            glBindTexture(GL_TEXTURE_2D, t.name);
            if (t.unit != 0)
                glActiveTexture(GL_TEXTURE0);
            textures[t.unit] = t.name;
        }
        if (blend != static_cast<int>(p.blend)) {
            p.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            blend = p.blend;
        }
        if (p.blend && (funcs[0] != d.blendSrcRgb || funcs[1] != d.blendDstRgb ||
                        funcs[2] != d.blendSrcAlpha || funcs[3] != d.blendDstAlpha)) {
            glBlendFuncSeparate(d.blendSrcRgb, d.blendDstRgb, d.blendSrcAlpha, d.blendDstAlpha);
            funcs[0] = d.blendSrcRgb, funcs[1] = d.blendDstRgb;
            funcs[2] = d.blendSrcAlpha, funcs[3] = d.blendDstAlpha;
        }
        glScissor(p.box.x0, p.box.y0, p.box.x1 - p.box.x0, p.box.y1 - p.box.y0);
        if (p.quad / kSegmentQuads != segment) {
            segment = p.quad / kSegmentQuads;
            bindSegment(segment);
        }
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(uintptr_t{p.quad % kSegmentQuads} * 12));
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
}

// Streaming memory bandwidth of the threads this process may use (bytes read and written a
// second): each thread adds one buffer into another, as a blend reads texels and the frame
// and writes the frame; the best of 5 passes over 3 x 256 MiB in all.
double bandwidthBytesPerSecond() {
    static double best = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        int threads = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
        threads = std::max(1, threads);
        const size_t per = (size_t{256} << 20) / 4 / threads;  // uint32 words per thread
        std::vector<std::vector<uint32_t>> src(threads), dst(threads);
        for (int t = 0; t < threads; ++t)
            src[t].assign(per, 1), dst[t].assign(per, 2);
        double fastest = 1e30;
        for (int r = 0; r < 5; ++r) {
            double w0 = wallMs();
            std::vector<std::thread> pool;
            for (int t = 0; t < threads; ++t)
                pool.emplace_back([&, t] {
                    uint32_t* d = dst[t].data();
                    const uint32_t* s = src[t].data();
                    for (size_t i = 0; i < per; ++i)
                        d[i] += s[i];
                });
            for (auto& th : pool)
                th.join();
            fastest = std::min(fastest, wallMs() - w0);
        }
        return 3.0 * 4 * per * threads / (fastest / 1e3);
    }();
    return best;
}

// ---- The measured play ----

struct SceneFigures {
    int64_t first = -1;
    int frames = 0;
    double oursCpu = 0, oursWall = 0, probeCpu = 0, probeWall = 0;  // ms per frame
    double buildCpu = 0;  // the visit, sort and batching alone, without GL (ms per frame)
    double oursDraws = 0, probeDraws = 0, quads = 0, pixels = 0;  // per frame
    double countedDraws = 0;  // the CPU count of this play, against the drawing-off play's
    double differingPixels = -1, maxChannelDiff = 0;
    double skippedPasses = 0;
    // Ours drawn: the pixels our draws fill (a screen each 640 x 1136).
    double drawnPixels = 0;
    // The least-fill probe: per frame, and its last frame against ours.
    double leastCpu = 0, leastWall = 0, leastDraws = 0, leastPixels = 0;
    double leastDiffering = -1;
    bool measured = false;
};

// Everything measured in one window so far.
struct WindowRun {
    int scene = -1;
    std::vector<ve::FrameRecord> records;
    SceneFigures figures;
};

void finishWindow(WindowRun& w, ve::GLRenderer& renderer, WorkCounter& counter) {
    SceneFigures& fig = w.figures;
    std::optional<ve::Image> ours = renderer.readFrame();  // the last frame, just drawn
    ve::RefPtr<ve::RenderTarget> target = ve::RenderTarget::create(640, 1136);
    if (!target)
        return;
    GLuint fbo = target->getFramebuffer();
    const GLuint ibo = makeQuadIndices();
    std::vector<ProbeFrame> frames;
    for (const auto& r : w.records)
        frames.push_back(prepare(r));
    glFinish();
    for (const ProbeFrame& f : frames) {
        double c0 = threadCpuMs(), w0 = wallMs();
        replay(f, fbo, ibo);
        double c1 = threadCpuMs();
        glFinish();
        double w1 = wallMs();
        fig.probeCpu += c1 - c0;
        fig.probeWall += w1 - w0;
        fig.probeDraws += static_cast<double>(f.runs.size());
        fig.skippedPasses += f.skippedPasses;
    }
    // The last frame again, read back against ours.
    if (!frames.empty()) {
        replay(frames.back(), fbo, ibo);
        std::optional<ve::Image> probe = ve::readFramebufferPixels(fbo, 0, 0, 640, 1136);
        if (ours && probe && ours->pixels.size() == probe->pixels.size()) {
            fig.differingPixels = 0;
            for (size_t i = 0; i < ours->pixels.size(); i += 4) {
                int worst = 0;
                for (size_t c = 0; c < 4; ++c)
                    worst = std::max(
                        worst, std::abs(int(ours->pixels[i + c]) - int(probe->pixels[i + c])));
                if (worst > 0)
                    ++fig.differingPixels;
                fig.maxChannelDiff = std::max<double>(fig.maxChannelDiff, worst);
            }
        }
    }
    // The least-fill probe over the same frames.
    {
        GLuint standard = 0;
        if (ve::GLProgram* p =
                ve::ProgramCache::instance().getProgram(ve::ProgramCache::kPositionTextureColor))
            standard = p->getName();
        GLuint readFbo = 0;
        glGenFramebuffers(1, &readFbo);
        std::map<GLuint, TextureAlpha> alphas;
        const auto sizes = counter.keptSizes();
        std::vector<LeastFrame> least;
        for (const auto& r : w.records) {
            least.push_back(prepareLeast(r, standard, alphas, readFbo, sizes));
            fig.drawnPixels += filledPixels(r);
        }
        glDeleteFramebuffers(1, &readFbo);
        glFinish();
        for (const LeastFrame& f : least) {
            double c0 = threadCpuMs(), w0 = wallMs();
            replayLeast(f, fbo, ibo);
            double c1 = threadCpuMs();
            glFinish();
            double w1 = wallMs();
            fig.leastCpu += c1 - c0;
            fig.leastWall += w1 - w0;
            fig.leastDraws += static_cast<double>(f.pieces.size());
            fig.leastPixels += f.pixels;
        }
        if (!least.empty()) {
            replayLeast(least.back(), fbo, ibo);
            std::optional<ve::Image> probe = ve::readFramebufferPixels(fbo, 0, 0, 640, 1136);
            if (ours && probe && ours->pixels.size() == probe->pixels.size()) {
                fig.leastDiffering = 0;
                for (size_t i = 0; i < ours->pixels.size(); i += 4)
                    if (std::memcmp(&ours->pixels[i], &probe->pixels[i], 4) != 0)
                        ++fig.leastDiffering;
            }
        }
        for (LeastFrame& f : least)
            glDeleteBuffers(1, &f.vbo);
    }
    for (ProbeFrame& f : frames)
        glDeleteBuffers(1, &f.vbo);
    glDeleteBuffers(1, &ibo);
    renderer.invalidateState();
    const double n = std::max(1, fig.frames);
    fig.buildCpu /= n;
    fig.oursCpu /= n, fig.oursWall /= n, fig.probeCpu /= n, fig.probeWall /= n;
    fig.oursDraws /= n, fig.probeDraws /= n, fig.quads /= n, fig.pixels /= n;
    fig.countedDraws /= n, fig.skippedPasses /= n;
    fig.drawnPixels /= n, fig.leastCpu /= n, fig.leastWall /= n, fig.leastDraws /= n;
    fig.leastPixels /= n;
    fig.measured = true;
    w.records.clear();
    counter.releaseKept();
    counter.keepAlive(false);
}

// Plays once, drawing, and measures the windows of `wanted` scenes.
std::string measure(const std::vector<int>& wanted, std::vector<SceneFigures>& out) {
    const Windows& found = windows();
    if (!found.error.empty())
        return "the counting play failed: " + found.error;
    std::map<int64_t, int> startAt;  // first frame -> scene
    int64_t lastFrame = 0;
    for (int sc : wanted) {
        const Window& w = found.byScene[sc];
        if (w.first < 0)
            return std::string("no frame of ") + kScenes[sc] + " in the play";
        startAt[w.first] = sc;
        lastFrame = std::max(lastFrame, w.first + w.frames);
    }
    out.assign(kSceneCount, {});
    WindowRun run;
    WorkCounter counter;
    std::string error;
    int64_t frame = -1;
    error = play(
        true,
        [&](velvet::Session& s) {
            ++frame;
            if (!error.empty())
                return;
            if (run.scene < 0) {
                auto it = startAt.find(frame);
                if (it == startAt.end())
                    return;
                run = WindowRun{};
                run.scene = it->second;
                run.figures.first = frame;
                counter.keepAlive(true);
            }
            const Window& w = found.byScene[run.scene];
            if (s.sceneName() != kScenes[run.scene]) {
                error = std::string("frame ") + std::to_string(frame) + " shows " + s.sceneName() +
                        ", not " + kScenes[run.scene];
                return;
            }
            ve::GLRenderer* renderer = s.output() ? s.output()->glRenderer() : nullptr;
            if (!renderer) {
                error = "no GL renderer";
                return;
            }
            ve::Node* root = shownRoot();
            if (!root) {
                error = "no scene to draw";
                return;
            }
            // VP_FILL_CULLING=off: the renderer draws every quad as submitted (the before).
            static const bool culling = [] {
                const char* v = std::getenv("VP_FILL_CULLING");
                return !(v && std::string(v) == "off");
            }();
            renderer->setFillCulling(culling);
            SceneFigures& fig = run.figures;
            // The frame recorded first: images shown for the first time are decoded here (the
            // headless default decodes what is drawn), and no texture is drawn for the first time
            // in the timed draws, as none is in the probe's.
            ve::FrameRecord& record = run.records.emplace_back();
            renderer->setFrameRecord(&record);
            renderer->beginFrame();
            root->visit(renderer, ve::AffineTransform::IDENTITY, 0);
            renderer->endFrame();
            renderer->setFrameRecord(nullptr);
            double b0 = threadCpuMs();
            WorkCounter::Work work = counter.count(root);  // and keeps its textures alive
            fig.buildCpu += threadCpuMs() - b0;
            fig.countedDraws += work.draws;
            fig.pixels += work.pixels;
            // Ours: visit, sort, batch, submit; then the GL finished.
            glFinish();
            double c0 = threadCpuMs(), w0 = wallMs();
            renderer->beginFrame();
            root->visit(renderer, ve::AffineTransform::IDENTITY, 0);
            renderer->endFrame();
            double c1 = threadCpuMs();
            glFinish();
            double w1 = wallMs();
            fig.oursCpu += c1 - c0;
            fig.oursWall += w1 - w0;
            fig.oursDraws += renderer->lastFrameStats().drawCalls;
            fig.quads += renderer->lastFrameStats().quads;
            ++fig.frames;
            if (frame + 1 == w.first + w.frames) {
                finishWindow(run, *renderer, counter);
                out[run.scene] = run.figures;
                run = WindowRun{};
            }
        },
        [&] { return frame + 1 >= lastFrame || !error.empty(); });
    counter.releaseKept();
    for (int sc : wanted) {
        if (error.empty() && !out[sc].measured)
            error = std::string("the window of ") + kScenes[sc] + " was not measured";
    }
    return error;
}

// Per-repetition figures, for the table printed at the end (medians).
std::map<std::string, std::map<int, std::vector<SceneFigures>>> gRuns;  // by benchmark

void BM_BusiestSecond(benchmark::State& state, std::string label, std::vector<int> scenes) {
    std::vector<SceneFigures> figures;
    for (auto _ : state) {
        std::string error = measure(scenes, figures);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    const bool one = scenes.size() == 1;
    for (int sc : scenes) {
        const SceneFigures& f = figures[sc];
        if (!f.measured)
            continue;
        gRuns[label][sc].push_back(f);
        std::string p = one ? "" : std::string(kScenes[sc]) + ".";
        state.counters[p + "first_frame"] = static_cast<double>(f.first);
        state.counters[p + "draws"] = f.oursDraws;
        state.counters[p + "probe_draws"] = f.probeDraws;
        state.counters[p + "quads"] = f.quads;
        state.counters[p + "cpu_ms"] = f.oursCpu;
        state.counters[p + "wall_ms"] = f.oursWall;
        state.counters[p + "visit_batch_cpu_ms"] = f.buildCpu;
        state.counters[p + "probe_cpu_ms"] = f.probeCpu;
        state.counters[p + "probe_wall_ms"] = f.probeWall;
        state.counters[p + "wall_ratio"] = f.probeWall > 0 ? f.oursWall / f.probeWall : 0;
        state.counters[p + "cpu_ratio"] = f.probeCpu > 0 ? f.oursCpu / f.probeCpu : 0;
        state.counters[p + "pixels_differing"] = f.differingPixels;
        // Render target passes and custom work inside the frames, which the probe leaves out.
        state.counters[p + "probe_skipped_passes"] = f.skippedPasses;
        const double screen = kWidth * kHeight;
        state.counters[p + "screens_submitted"] = f.pixels / screen;
        state.counters[p + "screens_drawn"] = f.drawnPixels / screen;
        state.counters[p + "least_screens"] = f.leastPixels / screen;
        state.counters[p + "least_draws"] = f.leastDraws;
        state.counters[p + "least_wall_ms"] = f.leastWall;
        state.counters[p + "least_cpu_ms"] = f.leastCpu;
        state.counters[p + "wall_over_least"] = f.leastWall > 0 ? f.oursWall / f.leastWall : 0;
        state.counters[p + "least_pixels_differing"] = f.leastDiffering;
        // The memory-bandwidth bound of the frame's content: every submitted pixel blended
        // once (its texel and the frame read, the frame written: 12 bytes) at the streaming
        // bandwidth of the threads this process may use.
        const double boundMs = f.pixels * 12 / bandwidthBytesPerSecond() * 1e3;
        state.counters[p + "bound_ms"] = boundMs;
        state.counters[p + "wall_over_bound"] = boundMs > 0 ? f.oursWall / boundMs : 0;
    }
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void printTable(const std::string& label, const std::map<int, std::vector<SceneFigures>>& scenes) {
    std::printf(
        "\n%s: the busiest second per scene (medians of %zu run(s); ms per frame; x = ours / "
        "probe)\n",
        label.c_str(), scenes.begin()->second.size());
    std::printf("%-18s %-13s %11s %7s %7s %9s %9s %9s %9s %9s %7s %7s %7s %6s\n", "scene", "frames",
                "draws o/p", "quads", "screens", "cpu", "no-GL cpu", "p.cpu", "wall", "p.wall",
                "wall x", "cpu x", "px diff", "count");
    for (const auto& [sc, runs] : scenes) {
        auto med = [&](double SceneFigures::*m) {
            std::vector<double> v;
            for (const auto& r : runs)
                v.push_back(r.*m);
            return median(v);
        };
        const SceneFigures& f = runs.front();
        double wall = med(&SceneFigures::oursWall), pwall = med(&SceneFigures::probeWall);
        double cpu = med(&SceneFigures::oursCpu), pcpu = med(&SceneFigures::probeCpu);
        std::vector<double> wr, cr;
        for (const auto& r : runs) {
            wr.push_back(r.probeWall > 0 ? r.oursWall / r.probeWall : 0);
            cr.push_back(r.probeCpu > 0 ? r.oursCpu / r.probeCpu : 0);
        }
        char frames[32], draws[32];
        std::snprintf(frames, sizeof frames, "%lld-%lld", static_cast<long long>(f.first),
                      static_cast<long long>(f.first + f.frames - 1));
        std::snprintf(draws, sizeof draws, "%.1f/%.1f", f.oursDraws, f.probeDraws);
        std::printf(
            "%-18s %-13s %11s %7.1f %7.2f %9.3f %9.3f %9.3f %9.2f %9.2f %7.2f %7.2f %7.0f %6.1f\n",
            kScenes[sc], frames, draws, f.quads, f.pixels / (kWidth * kHeight), cpu,
            med(&SceneFigures::buildCpu), pcpu, wall, pwall, median(wr), median(cr),
            f.differingPixels, f.countedDraws);
    }
    const double screen = kWidth * kHeight;
    const double bandwidth = bandwidthBytesPerSecond();
    std::printf(
        "\nFill (screens of 640 x 1136; bound = submitted pixels x 12 bytes at %.1f GB/s, the "
        "streaming bandwidth of this process's threads; least = the least-fill probe)\n",
        bandwidth / 1e9);
    std::printf("%-18s %9s %7s %7s %9s %9s %9s %9s %8s %8s %8s\n", "scene", "submitted", "drawn",
                "least", "least dr", "wall", "l.wall", "bound", "wall/bd", "wall/l", "l.px diff");
    for (const auto& [sc, runs] : scenes) {
        auto med = [&](double SceneFigures::*m) {
            std::vector<double> v;
            for (const auto& r : runs)
                v.push_back(r.*m);
            return median(v);
        };
        std::vector<double> lr;
        for (const auto& r : runs)
            lr.push_back(r.leastWall > 0 ? r.oursWall / r.leastWall : 0);
        const SceneFigures& f = runs.front();
        double wall = med(&SceneFigures::oursWall);
        double bound = f.pixels * 12 / bandwidth * 1e3;
        std::printf("%-18s %9.2f %7.2f %7.2f %9.1f %9.2f %9.2f %9.2f %8.2f %8.2f %8.0f\n",
                    kScenes[sc], f.pixels / screen, f.drawnPixels / screen, f.leastPixels / screen,
                    f.leastDraws, wall, med(&SceneFigures::leastWall), bound,
                    bound > 0 ? wall / bound : 0, median(lr), f.leastDiffering);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> all;
    for (int i = 0; i < kSceneCount; ++i) {
        all.push_back(i);
        std::string name = std::string("BusiestSecond/") + kScenes[i];
        benchmark::RegisterBenchmark(name.c_str(), BM_BusiestSecond, name, std::vector<int>{i})
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    // Every scene in one play (the cheaper way to run them all).
    benchmark::RegisterBenchmark("BusiestSecond/all", BM_BusiestSecond, "BusiestSecond/all", all)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [label, scenes] : gRuns)
        printTable(label, scenes);
    return 0;
}
