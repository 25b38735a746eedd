// ContextAhead: the worker that makes a headless context, links the built-in programs and
// draws once with each common blend, and the hand-over to the thread that draws.
#include "engine/render/ContextAhead.h"

#include <EGL/egl.h>

#include <cstddef>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLSurface.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shaders.h"

namespace ve {
namespace {

struct BuiltIn {
    const char* name;
    const char* vertex;
    const char* fragment;
};
const BuiltIn kBuiltIns[] = {
    {ProgramCache::kPositionTextureColor, shaders::kPositionTextureColorVert,
     shaders::kPositionTextureColorFrag},
    {ProgramCache::kPositionTextureColorNoMvp, shaders::kPositionTextureColorNoMvpVert,
     shaders::kPositionTextureColorFrag},
};

// What GLRenderer::warmUp draws, in the state GLRenderer draws with (its pass state, its vertex
// layout, a texture made as Texture2D makes one), so the driver compiles the variants the
// renderer's first draws will ask for: four 2 x 2 quads side by side in an 8 x 2 target, one per
// common blend, from a partly transparent image, with the default program.
void drawOncePerBlend(GLuint program) {
    GLuint texture = 0, target = 0, fbo = 0, vertices = 0, indices = 0;
    const uint8_t image[16] = {0,   0,   0,   0,   255, 255, 255, 255,
                               255, 255, 255, 255, 255, 255, 255, 255};
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, image);
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glViewport(0, 0, 8, 2);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glActiveTexture(GL_TEXTURE0);
        Vertex quads[16];
        for (int q = 0; q < 4; ++q) {
            const float x = 2.0f * static_cast<float>(q);
            quads[q * 4 + 0] = {x, 0, 0, 0};
            quads[q * 4 + 1] = {x + 2, 0, 1, 0};
            quads[q * 4 + 2] = {x, 2, 0, 1};
            quads[q * 4 + 3] = {x + 2, 2, 1, 1};
        }
        uint16_t order[24];
        for (uint16_t q = 0; q < 4; ++q) {
            const uint16_t b = static_cast<uint16_t>(q * 4);
            const uint16_t six[6] = {b,
                                     static_cast<uint16_t>(b + 1),
                                     static_cast<uint16_t>(b + 2),
                                     static_cast<uint16_t>(b + 2),
                                     static_cast<uint16_t>(b + 1),
                                     static_cast<uint16_t>(b + 3)};
            for (int i = 0; i < 6; ++i)
                order[q * 6 + i] = six[i];
        }
        glGenBuffers(1, &vertices);
        glGenBuffers(1, &indices);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glBufferData(GL_ARRAY_BUFFER, sizeof quads, quads, GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof order, order, GL_STATIC_DRAW);
        glEnableVertexAttribArray(GLProgram::kAttribPosition);
        glEnableVertexAttribArray(GLProgram::kAttribTexCoord);
        glEnableVertexAttribArray(GLProgram::kAttribColor);
        glVertexAttribPointer(GLProgram::kAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, x)));
        glVertexAttribPointer(GLProgram::kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, u)));
        glVertexAttribPointer(GLProgram::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, r)));
        glUseProgram(program);
        // The 8 x 2 world onto clip space, as the renderer's projection maps a pass.
        const float mvp[16] = {0.25f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
        glUniformMatrix4fv(glGetUniformLocation(program, GLProgram::kUniformMVPMatrix), 1, GL_FALSE,
                           mvp);
        glBindTexture(GL_TEXTURE_2D, texture);
        const BlendFunc blends[] = {BlendFunc::DISABLED, BlendFunc::ALPHA_PREMULTIPLIED,
                                    BlendFunc::ALPHA_NON_PREMULTIPLIED, BlendFunc::ADDITIVE};
        for (int q = 0; q < 4; ++q) {
            if (blends[q] == BlendFunc::DISABLED) {
                glDisable(GL_BLEND);
            } else {
                glEnable(GL_BLEND);
                glBlendFunc(blends[q].src, blends[q].dst);
            }
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(q) * 6 * 2));
        }
        glFinish();
        glDisableVertexAttribArray(GLProgram::kAttribPosition);
        glDisableVertexAttribArray(GLProgram::kAttribTexCoord);
        glDisableVertexAttribArray(GLProgram::kAttribColor);
        glUseProgram(0);
        glEnable(GL_BLEND);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDeleteBuffers(1, &vertices);
        glDeleteBuffers(1, &indices);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &target);
    glDeleteTextures(1, &texture);
}

}  // namespace

std::unique_ptr<ContextAhead> ContextAhead::start(int width, int height) {
    // Read here first, so the line it writes once (drawing forced off) is this thread's.
    GLSurface::drawingForcedOff();
    std::unique_ptr<ContextAhead> ahead(new ContextAhead());
    try {
        ahead->worker_ = std::thread([p = ahead.get(), width, height] { p->run(width, height); });
    } catch (const std::system_error& e) {
        VE_LOGW("gl", "cannot make the GL context ahead (%s): it is made when first needed",
                e.what());
        return nullptr;
    }
    return ahead;
}

void ContextAhead::run(int width, int height) {
    parts_ = HeadlessSurface::makeParts(width, height, why_);
    if (parts_) {
        for (const BuiltIn& b : kBuiltIns) {
            // A program that fails here is built again when first used, where its error is
            // logged.
            if (GLuint program = GLProgram::link(b.vertex, b.fragment, nullptr))
                linked_.push_back({b.name, program});
        }
        if (!linked_.empty() && linked_.front().name == ProgramCache::kPositionTextureColor)
            drawOncePerBlend(linked_.front().program);
        // Current on no thread until it is taken.
        eglMakeCurrent(parts_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglReleaseThread();
    done_.store(true, std::memory_order_release);
}

bool ContextAhead::isReady() const {
    return done_.load(std::memory_order_acquire);
}

std::unique_ptr<HeadlessSurface> ContextAhead::take() {
    if (worker_.joinable())
        worker_.join();
    if (taken_)
        return nullptr;
    taken_ = true;
    if (!parts_) {
        // As HeadlessSurface::create: silent when drawing is forced off (said once already).
        if (!GLSurface::drawingForcedOff())
            VE_LOGW("gl", "no headless GL context: %s; drawing is off", why_.c_str());
        return nullptr;
    }
    // The cache's programs exist before the context is current, so they keep their sources
    // without being built again; in the context they take what the worker linked.
    ProgramCache& cache = ProgramCache::instance();
    for (const Linked& l : linked_)
        cache.getProgram(l.name);
    std::unique_ptr<HeadlessSurface> surface = HeadlessSurface::adopt(*parts_);
    parts_.reset();
    if (!surface)
        return nullptr;  // released with its context, and the programs with it
    for (const Linked& l : linked_) {
        GLProgram* program = cache.getProgram(l.name);
        if (!program || program->isReady() || !program->adoptLinked(l.program))
            glDeleteProgram(l.program);
    }
    linked_.clear();
    return surface;
}

ContextAhead::~ContextAhead() {
    if (worker_.joinable())
        worker_.join();
    if (parts_)
        HeadlessSurface::releaseParts(*parts_);  // its programs go with the context
}

}  // namespace ve
