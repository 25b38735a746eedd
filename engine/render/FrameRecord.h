// A frame as the GL renderer drew it: every draw call with the GL state it was made in
// (framebuffer and viewport of its pass, the program and the values of all its uniforms, the
// textures its samplers read, blending and scissor) and the vertices of its quads. GLRenderer
// fills one when asked (setFrameRecord); the state is read back from GL at each call, so the
// record is what GL drew with, not what the renderer meant to set. For probes that replay a
// frame with raw GL, and for tests.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"

namespace ve {

struct FrameRecord {
    // One active uniform of the program (arrays: one entry per element).
    struct Uniform {
        int location = -1;
        uint32_t type = 0;          // the GL type (GL_FLOAT_MAT4, GL_SAMPLER_2D...)
        std::vector<float> floats;  // float types
        std::vector<int> ints;      // int, bool and sampler types
        bool operator==(const Uniform&) const = default;
    };
    // The texture bound on a unit that one of the program's samplers reads.
    struct TextureBinding {
        int unit = 0;
        uint32_t name = 0;
        bool operator==(const TextureBinding&) const = default;
    };
    struct Draw {
        uint32_t pass = 0;  // index in passes
        uint32_t program = 0;
        std::vector<Uniform> uniforms;
        std::vector<TextureBinding> textures;
        bool blend = false;
        uint32_t blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
        bool scissor = false;
        int scissorBox[4] = {0, 0, 0, 0};
        // Four a quad (bl, br, tl, tr), drawn as the two triangles bl-br-tl and tl-br-tr.
        std::vector<Vertex> vertices;

        uint32_t quads() const { return static_cast<uint32_t>(vertices.size() / 4); }
        // The same GL state (everything but the vertices and the pass's place).
        bool sameState(const Draw& other) const;
    };
    struct Pass {
        uint32_t framebuffer = 0;
        int viewport[4] = {0, 0, 0, 0};
        bool frame = false;        // the frame itself, not a render target
        uint32_t customSteps = 0;  // arbitrary GL work run in it, which a record cannot hold
    };

    Color4F clearColor;  // the frame pass is cleared to it first
    std::vector<Pass> passes;
    std::vector<Draw> draws;

    void clear();
    uint32_t quadCount() const;

    // The GL state of the current context as a draw call would use it: program, uniforms,
    // sampled textures, blending, scissor (vertices and pass left as they are).
    static void readDrawState(Draw& draw);
    // The current framebuffer and viewport.
    static void readPassState(Pass& pass);
};

}  // namespace ve
