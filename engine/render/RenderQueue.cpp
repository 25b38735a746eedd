// Sorting, culling, batching and vertex fill of one render pass.
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cstring>

#include "engine/render/GLProgram.h"
#include "engine/render/ProgramState.h"

namespace ve {
namespace {

Rect quadBounds(const Quad& q) {
    float x0 = std::min(std::min(q.bl.x, q.br.x), std::min(q.tl.x, q.tr.x));
    float x1 = std::max(std::max(q.bl.x, q.br.x), std::max(q.tl.x, q.tr.x));
    float y0 = std::min(std::min(q.bl.y, q.br.y), std::min(q.tl.y, q.tr.y));
    float y1 = std::max(std::max(q.bl.y, q.br.y), std::max(q.tl.y, q.tr.y));
    return {x0, y0, x1 - x0, y1 - y0};
}

// Strictly overlapping (touching edges do not count: such a quad draws no pixel).
bool overlaps(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

Rect intersection(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

void Projection::toMatrix(float (&m)[16]) const {
    std::memset(m, 0, sizeof m);
    float sx = 2.0f / world.size.width, sy = 2.0f / world.size.height;
    m[0] = sx;
    m[5] = sy;
    m[10] = 1;
    m[12] = -world.origin.x * sx - 1.0f;
    m[13] = -world.origin.y * sy - 1.0f;
    m[15] = 1;
}

void RenderQueue::clear() {
    commands_.clear();
    quads_.clear();
    rects_.clear();
    customs_.clear();
    steps_.clear();
    vertices_.clear();
    culled_ = 0;
}

void RenderQueue::addQuad(float globalZ, const Quad& quad, Texture2D* texture, ProgramState* state,
                          BlendFunc blend) {
    commands_.push_back(
        {globalZ, StepKind::Draw, blend, static_cast<uint32_t>(quads_.size()), texture, state});
    quads_.push_back(quad);
}

void RenderQueue::pushScissor(float globalZ, const Rect& worldRect) {
    commands_.push_back({globalZ,
                         StepKind::PushScissor,
                         {},
                         static_cast<uint32_t>(rects_.size()),
                         nullptr,
                         nullptr});
    rects_.push_back(worldRect);
}

void RenderQueue::popScissor(float globalZ) {
    commands_.push_back({globalZ, StepKind::PopScissor, {}, 0, nullptr, nullptr});
}

void RenderQueue::addCustom(float globalZ, std::function<void()> work) {
    commands_.push_back(
        {globalZ, StepKind::Custom, {}, static_cast<uint32_t>(customs_.size()), nullptr, nullptr});
    customs_.push_back(std::move(work));
}

void RenderQueue::build(const Projection& projection, GLProgram* defaultProgram) {
    steps_.clear();
    vertices_.clear();
    scissors_.clear();
    culled_ = 0;

    // Stable order by global z: submission order breaks ties. Most frames are already sorted.
    order_.resize(commands_.size());
    for (uint32_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    auto byZ = [this](uint32_t a, uint32_t b) { return commands_[a].z < commands_[b].z; };
    if (!std::is_sorted(order_.begin(), order_.end(), byZ))
        std::stable_sort(order_.begin(), order_.end(), byZ);

    vertices_.reserve(quads_.size() * 4);
    Rect visible = projection.world;
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t open = kNone;  // the draw step the next quad may join
    const void* openKey = nullptr;
    bool openClip = false;
    // The clip the open step is drawn under: scissor steps that leave it as it was (a pop and a
    // push of the same rectangle, as neighbouring scroll views give) do not break the batch.
    bool openScissored = false;
    Rect openVisible;

    for (uint32_t i : order_) {
        const Command& c = commands_[i];
        if (c.kind != StepKind::Draw) {
            Step step;
            step.kind = c.kind;
            if (c.kind == StepKind::PushScissor) {
                step.rect = rects_[c.index];
                scissors_.push_back(visible);
                visible = intersection(visible, step.rect);
            } else if (c.kind == StepKind::PopScissor) {
                if (scissors_.empty())
                    continue;  // unbalanced pop: ignored
                visible = scissors_.back();
                scissors_.pop_back();
            } else {
                step.custom = c.index;
                open = kNone;  // custom work draws between the two
            }
            steps_.push_back(step);
            continue;
        }
        const Quad& q = quads_[c.index];
        // Under a clip of no area nothing shows, whatever the quad's bounds.
        if (visible.size.width <= 0 || visible.size.height <= 0 ||
            !overlaps(quadBounds(q), visible)) {
            ++culled_;
            continue;
        }
        GLProgram* program =
            c.state && c.state->getProgram() ? c.state->getProgram() : defaultProgram;
        // A state with its own uniforms batches only with itself; others by program.
        const void* key = c.state && c.state->hasUniforms() ? static_cast<const void*>(c.state)
                                                            : static_cast<const void*>(program);
        const bool scissored = !scissors_.empty();
        const bool sameClip = scissored == openScissored && (!scissored || visible == openVisible);
        if (open == kNone || steps_[open].texture != c.texture || steps_[open].blend != c.blend ||
            openKey != key || !sameClip) {
            Step step;
            step.kind = StepKind::Draw;
            step.blend = c.blend;
            step.texture = c.texture;
            step.state = c.state;
            step.program = program;
            step.firstQuad = static_cast<uint32_t>(vertices_.size() / 4);
            steps_.push_back(step);
            open = steps_.size() - 1;
            openKey = key;
            openClip = program && !program->usesMvp();
            openScissored = scissored;
            openVisible = visible;
        }
        ++steps_[open].quadCount;
        size_t at = vertices_.size();
        vertices_.resize(at + 4);
        Vertex* v = &vertices_[at];
        v[0] = q.bl, v[1] = q.br, v[2] = q.tl, v[3] = q.tr;
        if (openClip) {
            for (int k = 0; k < 4; ++k) {
                Vec2 p = projection.toClip(v[k].x, v[k].y);
                v[k].x = p.x, v[k].y = p.y;
            }
        }
    }
}

}  // namespace ve
