// Reading a draw call's GL state back into a frame record.
#include "engine/render/FrameRecord.h"

#include <string>

#include "engine/render/GLHeaders.h"

namespace ve {
namespace {

// Floats of a float-typed uniform, 0 for the int, bool and sampler types.
int floatCount(GLenum type) {
    // GL reads float and int uniforms back through separate calls, so this count also picks the
    // call in readDrawState: a mat3 gives 9 and is read as floats, a sampler gives 0 and is passed
    // on to intCount.
    switch (type) {
        case GL_FLOAT:
            return 1;
        case GL_FLOAT_VEC2:
            return 2;
        case GL_FLOAT_VEC3:
            return 3;
        case GL_FLOAT_VEC4:
        case GL_FLOAT_MAT2:
            return 4;
        case GL_FLOAT_MAT3:
            return 9;
        case GL_FLOAT_MAT4:
            return 16;
        default:
            return 0;
    }
}

// Number of ints glGetUniformiv writes for the type, needed to size the buffer before the call. A
// sampler is one int, its texture unit. A type in neither table gives 0 and is recorded with
// location and type but no values.
int intCount(GLenum type) {
    switch (type) {
        case GL_INT:
        case GL_BOOL:
        case GL_SAMPLER_2D:
        case GL_SAMPLER_CUBE:
            return 1;
        case GL_INT_VEC2:
        case GL_BOOL_VEC2:
            return 2;
        case GL_INT_VEC3:
        case GL_BOOL_VEC3:
            return 3;
        case GL_INT_VEC4:
        case GL_BOOL_VEC4:
            return 4;
        default:
            return 0;
    }
}

// Each type accepted here must also give 1 in intCount, since readDrawState takes the texture unit
// from the ints read there.
bool isSampler(GLenum type) {
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE;
}

}  // namespace

// Blend factors count only while blending is on, and the box only while the scissor test is on:
// two draws without blending match even if their stored factors differ. Uniforms and textures are
// compared in order, so the same entries in another order are unequal.
bool FrameRecord::Draw::sameState(const Draw& o) const {
    return program == o.program && blend == o.blend &&
           (!blend || (blendSrcRgb == o.blendSrcRgb && blendDstRgb == o.blendDstRgb &&
                       blendSrcAlpha == o.blendSrcAlpha && blendDstAlpha == o.blendDstAlpha)) &&
           scissor == o.scissor &&
           (!scissor || (scissorBox[0] == o.scissorBox[0] && scissorBox[1] == o.scissorBox[1] &&
                         scissorBox[2] == o.scissorBox[2] && scissorBox[3] == o.scissorBox[3])) &&
           textures == o.textures && uniforms == o.uniforms;
}

void FrameRecord::clear() {
    clearColor = Color4F();
    passes.clear();
    draws.clear();
}

// Four vertices make a quad, so draws of 8 and 12 vertices add up to 2 + 3 = 5.
uint32_t FrameRecord::quadCount() const {
    uint32_t n = 0;
    for (const Draw& d : draws)
        n += d.quads();
    return n;
}

void FrameRecord::readDrawState(Draw& draw) {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    draw.program = static_cast<uint32_t>(program);
    // Entries are appended below, so whatever the draw held before has to go first.
    draw.uniforms.clear();
    draw.textures.clear();
    if (program != 0) {
        GLint count = 0, longest = 0;
        glGetProgramiv(draw.program, GL_ACTIVE_UNIFORMS, &count);
        glGetProgramiv(draw.program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
        // The length GL reports already includes the terminator; the extra byte keeps the buffer
        // non-empty when a program has no active uniforms.
        std::string name(static_cast<size_t>(longest) + 1, '\0');
        for (GLint i = 0; i < count; ++i) {
            GLint size = 0;
            GLenum type = 0;
            GLsizei length = 0;
            glGetActiveUniform(draw.program, static_cast<GLuint>(i), longest + 1, &length, &size,
                               &type, name.data());
            std::string base(name.data(), static_cast<size_t>(length));
            // GL reports an array under the name of its first element, such as "v[0]". The suffix
            // is cut so the loop can append its own index: size 3 gives v[0], v[1] and v[2] rather
            // than v[0][1].
            if (size > 1 && base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0)
                base.resize(base.size() - 3);
            for (GLint e = 0; e < size; ++e) {
                std::string element = size > 1 ? base + "[" + std::to_string(e) + "]" : base;
                Uniform u;
                u.location = glGetUniformLocation(draw.program, element.c_str());
                u.type = type;
                // Without a location there is nothing to read: GL gives -1 for its built-in
                // uniforms, for instance.
                if (u.location < 0)
                    continue;
                if (int n = floatCount(type); n > 0) {
                    u.floats.resize(static_cast<size_t>(n));
                    glGetUniformfv(draw.program, u.location, u.floats.data());
                } else if (int m = intCount(type); m > 0) {
                    u.ints.resize(static_cast<size_t>(m));
                    glGetUniformiv(draw.program, u.location, u.ints.data());
                }
                if (isSampler(type) && !u.ints.empty()) {
                    GLint bound = 0;
                    // The binding query answers for the active unit only, so the sampler's unit is
                    // selected first: for a sampler set to 2, unit 2 becomes active and its 2D or
                    // cube map binding is read.
                    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.ints[0]));
                    glGetIntegerv(
                        type == GL_SAMPLER_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_CUBE_MAP,
                        &bound);
                    draw.textures.push_back({u.ints[0], static_cast<uint32_t>(bound)});
                }
                draw.uniforms.push_back(std::move(u));
            }
        }
        // The loop may leave another unit active. The renderer binds its textures without
        // selecting a unit for each step, so its next bind would land on the wrong one.
        glActiveTexture(GL_TEXTURE0);
    }
    draw.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    // The factors are read even when blending is off; sameState then ignores them.
    GLint f[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_BLEND_SRC_RGB, &f[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &f[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &f[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &f[3]);
    draw.blendSrcRgb = static_cast<uint32_t>(f[0]), draw.blendDstRgb = static_cast<uint32_t>(f[1]);
    draw.blendSrcAlpha = static_cast<uint32_t>(f[2]);
    draw.blendDstAlpha = static_cast<uint32_t>(f[3]);
    draw.scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glGetIntegerv(GL_SCISSOR_BOX, draw.scissorBox);
}

// Call it once the pass's framebuffer and viewport are set, as drawPass does after
// restorePassState. The frame flag and the custom step count are left to the caller.
void FrameRecord::readPassState(Pass& pass) {
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    pass.framebuffer = static_cast<uint32_t>(fbo);
    glGetIntegerv(GL_VIEWPORT, pass.viewport);
}

}  // namespace ve
