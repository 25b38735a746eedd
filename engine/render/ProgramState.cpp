// Uniform storage, lookup and upload for a node's program.
#include "engine/render/ProgramState.h"

#include <algorithm>
#include <cstring>

#include "engine/render/GLHeaders.h"
#include "engine/render/TextureCache.h"

namespace ve {

// Keeps named uniform values and callbacks for one program and hands them to GL when apply runs.
// The setters record values through slot, one entry per name; apply then turns each name into a
// location through locate, uploads what the program lacks, and runs the callbacks last.
ProgramState* ProgramState::create(GLProgram* program) {
    return makeAutoreleased<ProgramState>([&](ProgramState& s) { return s.init(program); });
}

bool ProgramState::init(GLProgram* program) {
    program_ = program;
    return true;
}

// Searches linearly and appends an entry when the name is new. Appending can move the vector, so
// the returned reference holds only until the next call; the setters write through it at once.
ProgramState::Value& ProgramState::slot(const std::string& name, Type type) {
    auto it = std::find_if(values_.begin(), values_.end(),
                           [&](const Value& v) { return v.name == name; });
    if (it == values_.end()) {
        values_.emplace_back();
        it = values_.end() - 1;
        it->name = name;
    }
    // A name set again with another type keeps its entry: a Float later set as Vec2 is uploaded as
    // two floats.
    it->type = type;
    return *it;
}

void ProgramState::setUniformFloat(const std::string& name, float v) {
    slot(name, Type::Float).f[0] = v;
}

void ProgramState::setUniformVec2(const std::string& name, float x, float y) {
    Value& s = slot(name, Type::Vec2);
    s.f[0] = x, s.f[1] = y;
}

void ProgramState::setUniformVec3(const std::string& name, float x, float y, float z) {
    Value& s = slot(name, Type::Vec3);
    s.f[0] = x, s.f[1] = y, s.f[2] = z;
}

void ProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
    Value& s = slot(name, Type::Vec4);
    s.f[0] = x, s.f[1] = y, s.f[2] = z, s.f[3] = w;
}

void ProgramState::setUniformMat3(const std::string& name, const float (&m)[9]) {
    std::memcpy(slot(name, Type::Mat3).f, m, sizeof m);
}

void ProgramState::setUniformMat4(const std::string& name, const float (&m)[16]) {
    std::memcpy(slot(name, Type::Mat4).f, m, sizeof m);
}

void ProgramState::setUniformInt(const std::string& name, int v) {
    slot(name, Type::Int).i = v;
}

void ProgramState::setUniformTexture(const std::string& name, Texture2D* texture, int unit) {
    // A sprite's image may still wait for its first draw; this sampler needs its pixels.
    TextureCache::instance().ensurePixels(texture);
    Value& s = slot(name, Type::Texture);
    s.texture = texture;
    // Out-of-range units are pulled in: 0 becomes 1 and 9 becomes 7.
    s.i = std::clamp(unit, 1, 7);
}

void ProgramState::setUniformCallback(const std::string& name, UniformCallback callback) {
    auto it = std::find_if(callbacks_.begin(), callbacks_.end(),
                           [&](const Callback& c) { return c.name == name; });
    if (it == callbacks_.end()) {
        callbacks_.push_back({name, std::move(callback)});
    } else {
        it->fn = std::move(callback);
    }
}

// The pointer leads into the entry itself, so adding another value can invalidate it. Int and
// Texture entries also give a non-null pointer, though their setters leave these floats alone.
const float* ProgramState::getUniformFloats(const std::string& name) const {
    for (const Value& v : values_) {
        if (v.name == name)
            return v.f;
    }
    return nullptr;
}

// Asks the program for the location only when its build count differs from the one remembered with
// the entry, because a rebuilt program may place its uniforms elsewhere. A result of -1 is
// remembered too.
int ProgramState::locate(const std::string& name, int& location, uint32_t& build) {
    if (build != program_->buildCount()) {
        location = program_->getUniformLocation(name);
        build = program_->buildCount();
    }
    return location;
}

void ProgramState::apply() {
    // Without a ready program the callbacks are skipped as well.
    if (!program_ || !program_->isReady())
        return;
    for (Value& v : values_) {
        int loc = locate(v.name, v.location, v.build);
        if (loc < 0)
            continue;
        GLProgram* p = program_.get();
        switch (v.type) {
            case Type::Float:
                // The byte count covers only what the type uses, 4 here and 8 for Vec2, so floats
                // left from a wider type play no part.
                if (p->uniformNeedsUpload(loc, v.f, sizeof(float)))
                    glUniform1f(loc, v.f[0]);
                break;
            case Type::Vec2:
                if (p->uniformNeedsUpload(loc, v.f, 2 * sizeof(float)))
                    glUniform2fv(loc, 1, v.f);
                break;
            case Type::Vec3:
                if (p->uniformNeedsUpload(loc, v.f, 3 * sizeof(float)))
                    glUniform3fv(loc, 1, v.f);
                break;
            case Type::Vec4:
                if (p->uniformNeedsUpload(loc, v.f, 4 * sizeof(float)))
                    glUniform4fv(loc, 1, v.f);
                break;
            case Type::Mat3:
                if (p->uniformNeedsUpload(loc, v.f, 9 * sizeof(float)))
                    glUniformMatrix3fv(loc, 1, GL_FALSE, v.f);
                break;
            case Type::Mat4:
                if (p->uniformNeedsUpload(loc, v.f, 16 * sizeof(float)))
                    glUniformMatrix4fv(loc, 1, GL_FALSE, v.f);
                break;
            case Type::Int:
                if (p->uniformNeedsUpload(loc, &v.i, sizeof(int)))
                    glUniform1i(loc, v.i);
                break;
            case Type::Texture:
                // The texture is bound on every call, since bindings belong to the GL context and
                // not to the program; only the sampler's unit number goes through the upload
                // check. Unit 0 is made active again for binds that follow.
                glActiveTexture(GL_TEXTURE0 + v.i);
                glBindTexture(GL_TEXTURE_2D, v.texture ? v.texture->getName() : 0);
                glActiveTexture(GL_TEXTURE0);
                if (p->uniformNeedsUpload(loc, &v.i, sizeof(int)))
                    glUniform1i(loc, v.i);
                break;
        }
    }
    // A callback must not add a new one to this state, as that could move the vector being walked.
    for (Callback& c : callbacks_) {
        int loc = locate(c.name, c.location, c.build);
        if (c.fn)
            c.fn(program_.get(), loc);
    }
}

}  // namespace ve
