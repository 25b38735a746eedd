// A node's use of a program: the program plus the uniform values and uniform callbacks that
// are applied each time the node is drawn. A state with values or callbacks is drawn in a batch
// of its own (unless the same state object follows); one without shares batches by program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Texture2D.h"

namespace ve {

class ProgramState : public Ref {
public:
    using UniformCallback = std::function<void(GLProgram* program, int location)>;

    // Autoreleased; a null program is allowed (drawing off) and then draws with the default.
    static ProgramState* create(GLProgram* program);

    GLProgram* getProgram() const { return program_.get(); }

    void setUniformFloat(const std::string& name, float v);
    void setUniformVec2(const std::string& name, float x, float y);
    void setUniformVec3(const std::string& name, float x, float y, float z);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);
    // Column-major matrices, as GL reads them.
    void setUniformMat3(const std::string& name, const float (&m)[9]);
    void setUniformMat4(const std::string& name, const float (&m)[16]);
    void setUniformInt(const std::string& name, int v);
    // A sampler bound to texture unit `unit` (1 to 7; unit 0 is the node's own texture).
    void setUniformTexture(const std::string& name, Texture2D* texture, int unit);
    // Called at draw time with the program and the uniform's location (-1 when the program has
    // no such uniform); replaces an earlier callback of the same name.
    void setUniformCallback(const std::string& name, UniformCallback callback);

    bool hasUniforms() const { return !values_.empty() || !callbacks_.empty(); }
    // The stored floats of a value uniform (for tests and inspection); null when not set.
    const float* getUniformFloats(const std::string& name) const;

    // Uploads the values the program does not already hold (GLProgram::uniformNeedsUpload) and
    // runs the callbacks; the program must be the current one.
    void apply();

    ProgramState() = default;

private:
    enum class Type : uint8_t { Float, Vec2, Vec3, Vec4, Mat3, Mat4, Int, Texture };
    struct Value {
        std::string name;
        Type type = Type::Float;
        float f[16] = {};
        int i = 0;
        RefPtr<Texture2D> texture;
        int location = -1;
        uint32_t build = 0;
    };
    struct Callback {
        std::string name;
        UniformCallback fn;
        int location = -1;
        uint32_t build = 0;
    };
    bool init(GLProgram* program);
    Value& slot(const std::string& name, Type type);
    int locate(const std::string& name, int& location, uint32_t& build);

    RefPtr<GLProgram> program_;
    std::vector<Value> values_;
    std::vector<Callback> callbacks_;
};

}  // namespace ve
