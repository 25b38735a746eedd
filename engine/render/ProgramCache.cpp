// Program lookup by name and lazy creation of the built-in programs.
#include "engine/render/ProgramCache.h"

#include "engine/render/Shaders.h"

namespace ve {

// Hands out shader programs by name from one process-wide map, building the two built-in ones when
// first asked for and answering later requests from the map. The map holds a counted reference to
// each program, while getProgram returns a plain pointer, so a caller that keeps it past a removal
// needs a reference of its own.
ProgramCache& ProgramCache::instance() {
    static ProgramCache cache;
    return cache;
}

GLProgram* ProgramCache::getProgram(const std::string& name) {
    if (auto it = programs_.find(name); it != programs_.end())
        return it->second.get();
    GLProgram* program = nullptr;
    if (name == kPositionTextureColor) {
        program = GLProgram::createWithSources(shaders::kPositionTextureColorVert,
                                               shaders::kPositionTextureColorFrag);
    } else if (name == kPositionTextureColorNoMvp) {
        program = GLProgram::createWithSources(shaders::kPositionTextureColorNoMvpVert,
                                               shaders::kPositionTextureColorFrag);
    }
    // An unknown name or failed build leaves no entry, so the next request tries again.
    if (program)
        programs_.emplace(name, program);
    return program;
}

void ProgramCache::addProgram(GLProgram* program, const std::string& name) {
    if (!program)
        return;
    programs_[name] = program;
}

void ProgramCache::removeProgram(const std::string& name) {
    programs_.erase(name);
}

void ProgramCache::removeAll() {
    programs_.clear();
}

}  // namespace ve
