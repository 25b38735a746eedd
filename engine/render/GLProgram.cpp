// Shader compilation, linking and uniform lookup.
#include "engine/render/GLProgram.h"

#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLSurface.h"

namespace ve {
namespace {

// Compiles and links shader programs and keeps each one usable when the GL context changes, by
// storing the context its GL name belongs to. use() and getUniformLocation() build on demand:
// build() links the stored sources and passes the result to adoptLinked(), which replaces the old
// name. Uniform locations and last uploaded values are cached for one build and dropped with it.
// Held values also depend on a counter shared by the programs, so one increment makes them stale
// everywhere.
std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The reported length counts the terminating null, so 1 means an empty log.
    if (length <= 1)
        return "(no log)";
    std::vector<char> text(static_cast<size_t>(length));
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return std::string(text.data());
}

// Returns a shader the caller must delete, or 0 with the failed shader already deleted.
GLuint compile(GLenum type, const std::string& source, std::string* error) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (error) {
            *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                     " shader does not compile: " + infoLog(shader, false);
        }
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Bumped by forgetHeldUniforms: a program whose epoch is older holds nothing known.
uint64_t gUniformEpoch = 0;

}  // namespace

GLProgram* GLProgram::createWithSources(const std::string& vertexSource,
                                        const std::string& fragmentSource) {
    return makeAutoreleased<GLProgram>(
        [&](GLProgram& p) { return p.init(vertexSource, fragmentSource); });
}

bool GLProgram::init(const std::string& vs, const std::string& fs) {
    vertexSource_ = vs;
    fragmentSource_ = fs;
    // Until it is linked, the source says whether positions go through the MVP matrix.
    usesMvp_ = vs.find(kUniformMVPMatrix) != std::string::npos;
    // Without a context this succeeds unbuilt, so a compile error shows up only at the first
    // use().
    return GLSurface::current() == nullptr || build();
}

GLProgram::~GLProgram() {
    // getName() gives 0 when another context is current. The stored number could name an unrelated
    // program there, so it must not be deleted.
    GLuint name = getName();
    if (name != 0)
        glDeleteProgram(name);
}

bool GLProgram::isReady() const {
    return name_ != 0 && contextId_ == GLSurface::currentContextId();
}

uint32_t GLProgram::getName() const {
    return isReady() ? name_ : 0;
}

uint32_t GLProgram::link(const std::string& vertexSource, const std::string& fragmentSource,
                         std::string* error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    // The fragment stage is skipped after a vertex failure, so `error` keeps the first reason.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    if (!vs || !fs) {
        if (vs)
            glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute bindings take effect only at link time, so they must come before glLinkProgram.
    glBindAttribLocation(program, kAttribPosition, "a_position");
    glBindAttribLocation(program, kAttribTexCoord, "a_texCoord");
    glBindAttribLocation(program, kAttribColor, "a_color");
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error)
            *error = "program does not link: " + infoLog(program, true);
        glDeleteProgram(program);
        return 0;
    }
    // Every sampler of ours reads texture unit 0.
    GLint sampler = glGetUniformLocation(program, kUniformTexture);
    if (sampler >= 0) {
        GLint previous = 0;
        // glUniform1i writes to the current program, so this one is made current for a moment. The
        // previous one is put back, which keeps a caller's record of the bound program true.
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        glUseProgram(program);
        glUniform1i(sampler, 0);
        glUseProgram(static_cast<GLuint>(previous));
    }
    return program;
}

bool GLProgram::build() {
    uint64_t context = GLSurface::currentContextId();
    // A context where the build failed is remembered, so a broken program costs one compile and
    // one log line there, not one for each draw. A new context gets a fresh try.
    if (context == 0 || failedContextId_ == context)
        return false;
    std::string error;
    GLuint program = link(vertexSource_, fragmentSource_, &error);
    if (program == 0) {
        VE_LOGE("shader", "%s", error.c_str());
        uniforms_.clear();
        held_.clear();
        name_ = 0;
        failedContextId_ = context;
        return false;
    }
    return adoptLinked(program);
}

bool GLProgram::adoptLinked(uint32_t program) {
    uint64_t context = GLSurface::currentContextId();
    if (context == 0 || program == 0)
        return false;
    // A name from a context that is no longer current is just overwritten, not deleted.
    if (isReady())
        glDeleteProgram(name_);  // replaced, in this context
    uniforms_.clear();
    held_.clear();
    name_ = program;
    contextId_ = context;
    ++buildCount_;
    // The linked program now decides. A matrix that is declared but unused may be removed by the
    // linker, so the source search can say true where this says false.
    usesMvp_ = glGetUniformLocation(program, kUniformMVPMatrix) >= 0;
    return true;
}

bool GLProgram::use() {
    if (!isReady() && !build())
        return false;
    glUseProgram(name_);
    return true;
}

int GLProgram::getUniformLocation(const std::string& name) {
    if (!isReady() && !build())
        return -1;
    if (auto it = uniforms_.find(name); it != uniforms_.end())
        return it->second;
    GLint location = glGetUniformLocation(name_, name.c_str());
    // A location of -1 is cached too, so an absent uniform is looked up once per build.
    uniforms_.emplace(name, location);
    return location;
}

bool GLProgram::uniformNeedsUpload(int location, const void* data, size_t bytes) {
    // Values that cannot be remembered are always reported as needing upload; GL ignores an upload
    // to location -1.
    if (location < 0 || bytes > sizeof(Held::bytes))
        return true;
    // Held values are dropped lazily: each program compares its epoch here, so
    // forgetHeldUniforms() needs no list of programs.
    if (heldEpoch_ != gUniformEpoch) {
        held_.clear();
        heldEpoch_ = gUniformEpoch;
    }
    for (Held& h : held_) {
        if (h.location != location)
            continue;
        // Compares raw bytes, so 0.0 and -0.0 count as different and cost only an extra upload. A
        // different size at the same location also counts as a change.
        if (h.size == bytes && std::memcmp(h.bytes, data, bytes) == 0)
            return false;
        h.size = static_cast<uint8_t>(bytes);
        std::memcpy(h.bytes, data, bytes);
        return true;
    }
    Held& h = held_.emplace_back();
    h.location = location;
    h.size = static_cast<uint8_t>(bytes);
    std::memcpy(h.bytes, data, bytes);
    return true;
}

void GLProgram::forgetHeldUniforms() {
    ++gUniformEpoch;
}

}  // namespace ve
