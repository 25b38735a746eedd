// The shared cache of shader programs by name. The built-in programs are made on first request:
// kPositionTextureColor (world positions through u_MVPMatrix, the renderer's default) and
// kPositionTextureColorNoMvp (clip-space positions).
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/render/GLProgram.h"

namespace ve {

class ProgramCache {
public:
    static constexpr const char* kPositionTextureColor = "position_texture_color";
    static constexpr const char* kPositionTextureColorNoMvp = "position_texture_color_no_mvp";

    static ProgramCache& instance();

    // The program under `name`, or null when there is none (a built-in name always has one,
    // unless it fails to build in the current context).
    GLProgram* getProgram(const std::string& name);
    // Stores (retains) a program under a name, replacing an earlier one.
    void addProgram(GLProgram* program, const std::string& name);
    void removeProgram(const std::string& name);
    // Drops every program (tests start clean; programs held by program states stay alive).
    void removeAll();

private:
    ProgramCache() = default;
    std::unordered_map<std::string, RefPtr<GLProgram>> programs_;
};

}  // namespace ve
