// A renderer that keeps what the scene submits in one frame (quads with their global z,
// texture and blend, scissor pushes and pops, in order), for widget drawing tests.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace ve::test {

class RecordingRenderer : public Renderer {
public:
    enum class Kind { Quad, PushScissor, PopScissor, Custom };
    struct Command {
        Kind kind;
        float globalZ = 0;
        Quad quad;
        Texture2D* texture = nullptr;
        BlendFunc blend;
        Rect rect;
    };

    void beginFrame() override { commands.clear(); }
    void endFrame() override {}
    void addQuad(float globalZ, const Quad& quad, Texture2D* texture, ProgramState*,
                 BlendFunc blend) override {
        commands.push_back({Kind::Quad, globalZ, quad, texture, blend, {}});
    }
    void pushScissor(float globalZ, const Rect& worldRect) override {
        commands.push_back({Kind::PushScissor, globalZ, {}, nullptr, {}, worldRect});
    }
    void popScissor(float globalZ) override {
        commands.push_back({Kind::PopScissor, globalZ, {}, nullptr, {}, {}});
    }
    void addCustom(float globalZ, std::function<void()>) override {
        commands.push_back({Kind::Custom, globalZ, {}, nullptr, {}, {}});
    }

    std::vector<Quad> quads() const {
        std::vector<Quad> out;
        for (const Command& c : commands)
            if (c.kind == Kind::Quad)
                out.push_back(c.quad);
        return out;
    }
    static Vec2 centre(const Quad& q) {
        return {(q.bl.x + q.br.x + q.tl.x + q.tr.x) / 4, (q.bl.y + q.br.y + q.tl.y + q.tr.y) / 4};
    }

    std::vector<Command> commands;
};

}  // namespace ve::test
