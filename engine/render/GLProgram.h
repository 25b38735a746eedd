// A GL shader program from vertex and fragment sources: compiled and linked in the current
// context (errors logged), rebuilt in a new context when the old one has gone; attribute
// locations fixed for the engine's vertex layout; uniform locations looked up once by name; the
// uniform values uploaded through it remembered, so a value the program holds is not sent again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace ve {

class GLProgram : public Ref {
public:
    static constexpr uint32_t kAttribPosition = 0;
    static constexpr uint32_t kAttribTexCoord = 1;
    static constexpr uint32_t kAttribColor = 2;
    static constexpr const char* kUniformMVPMatrix = "u_MVPMatrix";
    static constexpr const char* kUniformTexture = "u_texture";

    // Autoreleased. With a current context the program is built at once and null is returned
    // when it fails to compile or link; without one (drawing off) it keeps its sources and is
    // built on first use.
    static GLProgram* createWithSources(const std::string& vertexSource,
                                        const std::string& fragmentSource);
    ~GLProgram() override;

    // Compiles and links sources in the context current on the calling thread, any thread,
    // with the engine's attribute locations and the sampler on texture unit 0; touches nothing
    // else and logs nothing. 0 on failure, with the reason in `error` (when given).
    static uint32_t link(const std::string& vertexSource, const std::string& fragmentSource,
                         std::string* error);
    // Takes a program that link() made from this program's sources in the current context (on
    // this or another thread) as its build there; false without a current context.
    bool adoptLinked(uint32_t program);

    // Builds it in the current context if needed and makes it the current program.
    bool use();
    // Built and linked in the current context.
    bool isReady() const;
    // The program name in the current context (0 when not built there).
    uint32_t getName() const;
    // -1 when the uniform is absent or the program cannot be built in the current context.
    int getUniformLocation(const std::string& name);
    // Whether the vertex stage maps positions with u_MVPMatrix; without it the renderer hands
    // over clip-space positions.
    bool usesMvp() const { return usesMvp_; }

    const std::string& vertexSource() const { return vertexSource_; }
    const std::string& fragmentSource() const { return fragmentSource_; }
    // Counts successful builds, so cached uniform locations know when to look again.
    uint32_t buildCount() const { return buildCount_; }

    // Whether `bytes` of `data` must be uploaded to the uniform at `location` (at most 64, a
    // mat4): false when they are what the program was last given there through this call (then
    // nothing need be sent); true otherwise, and they are remembered as held from then on. The
    // caller uploads when told to. A rebuild, or forgetHeldUniforms, forgets everything held.
    bool uniformNeedsUpload(int location, const void* data, size_t bytes);
    // Forgets what every program holds: after GL work that may have set uniforms behind the
    // engine's back.
    static void forgetHeldUniforms();

    GLProgram() = default;

private:
    bool init(const std::string& vs, const std::string& fs);
    bool build();

    std::string vertexSource_, fragmentSource_;
    uint32_t name_ = 0;
    uint64_t contextId_ = 0;
    uint64_t failedContextId_ = 0;
    uint32_t buildCount_ = 0;
    bool usesMvp_ = false;
    std::unordered_map<std::string, int> uniforms_;
    struct Held {
        int location;
        uint8_t size;
        unsigned char bytes[64];
    };
    std::vector<Held> held_;
    uint64_t heldEpoch_ = 0;  // forgetHeldUniforms calls seen
};

}  // namespace ve
