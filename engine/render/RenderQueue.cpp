// Sorting, culling, batching and vertex fill of one render pass.
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/GLProgram.h"
#include "engine/render/ProgramState.h"
#include "engine/render/Texture2D.h"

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

// GL blend factors.
constexpr uint32_t kZero = 0, kOne = 1, kSrcAlpha = 0x0302, kOneMinusSrcAlpha = 0x0303;
// Fill culling's slack, in pixels: drivers snap vertices to a sub-pixel grid (llvmpipe's is
// 1/256), so an edge within this of a pixel centre is taken to cover it (under quads) or not
// (covering quads).
constexpr float kEdgeSlack = 1.0f / 64;
// A trim costs a draw call of its own; it is taken when it saves at least this many pixels.
constexpr long long kTrimMinPixels = 32768;
constexpr int kMaxCovers = 8;

// Axis-aligned in position, u following x alone and v following y alone, with area.
bool axisAligned(const Quad& q) {
    return q.bl.y == q.br.y && q.tl.y == q.tr.y && q.bl.x == q.tl.x && q.br.x == q.tr.x &&
           q.bl.u == q.tl.u && q.br.u == q.tr.u && q.bl.v == q.br.v && q.tl.v == q.tr.v &&
           q.bl.x != q.br.x && q.bl.y != q.tl.y && q.bl.u != q.br.u && q.bl.v != q.tl.v;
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

void RenderQueue::build(const Projection& projection, GLProgram* defaultProgram, int pixelsWide,
                        int pixelsHigh) {
    steps_.clear();
    vertices_.clear();
    scissors_.clear();
    culled_ = 0;
    covered_ = 0;
    trimmed_ = 0;
    drawn_ = {};
    drawnKnown_ = pixelsWide > 0 && pixelsHigh > 0;

    // Stable order by global z: submission order breaks ties. Most frames are already sorted.
    order_.resize(commands_.size());
    for (uint32_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    auto byZ = [this](uint32_t a, uint32_t b) { return commands_[a].z < commands_[b].z; };
    if (!std::is_sorted(order_.begin(), order_.end(), byZ))
        std::stable_sort(order_.begin(), order_.end(), byZ);

    const bool fill = fillCulling_ && pixelsWide > 0 && pixelsHigh > 0 && defaultProgram;
    if (fill)
        cullFill(projection, defaultProgram, pixelsWide, pixelsHigh);
    const float toWorldX =
        projection.world.size.width / static_cast<float>(std::max(1, pixelsWide));
    const float toWorldY =
        projection.world.size.height / static_cast<float>(std::max(1, pixelsHigh));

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
                open = kNone;         // custom work draws between the two
                drawnKnown_ = false;  // and anywhere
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
        if (fill && coveredCommand_[i]) {
            ++covered_;
            continue;
        }
        const bool trim = fill && !trimOf_[i].empty();
        if (trim) {
            // Its own step under a scissor of where its image shows, cut to the clip by GL.
            const PixelBox& b = trimOf_[i];
            Step push;
            push.kind = StepKind::PushScissor;
            push.rect = Rect(projection.world.origin.x + static_cast<float>(b.x0) * toWorldX,
                             projection.world.origin.y + static_cast<float>(b.y0) * toWorldY,
                             static_cast<float>(b.x1 - b.x0) * toWorldX,
                             static_cast<float>(b.y1 - b.y0) * toWorldY);
            steps_.push_back(push);
            open = kNone;
            ++trimmed_;
        }
        GLProgram* program =
            c.state && c.state->getProgram() ? c.state->getProgram() : defaultProgram;
        if (drawnKnown_) {
            // Where the standard program puts it, cut to its clip (GL's scissor is that
            // rectangle rounded: a pixel out covers it).
            if (program != defaultProgram || (c.state && c.state->hasUniforms())) {
                drawnKnown_ = false;
            } else {
                const Rect r = intersection(quadBounds(q), visible);
                const Vec2& o = projection.world.origin;
                const PixelRect p{static_cast<int>(std::floor((r.getMinX() - o.x) / toWorldX)) - 1,
                                  static_cast<int>(std::floor((r.getMinY() - o.y) / toWorldY)) - 1,
                                  static_cast<int>(std::ceil((r.getMaxX() - o.x) / toWorldX)) + 1,
                                  static_cast<int>(std::ceil((r.getMaxY() - o.y) / toWorldY)) + 1};
                drawn_ = drawn_.empty()
                             ? p
                             : PixelRect{std::min(drawn_.x0, p.x0), std::min(drawn_.y0, p.y0),
                                         std::max(drawn_.x1, p.x1), std::max(drawn_.y1, p.y1)};
            }
        }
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
        if (trim) {
            Step pop;
            pop.kind = StepKind::PopScissor;
            steps_.push_back(pop);
            open = kNone;
        }
    }
}

void RenderQueue::cullFill(const Projection& projection, GLProgram* defaultProgram, int w, int h) {
    const size_t n = commands_.size();
    coveredCommand_.assign(n, 0);
    trimOf_.assign(n, {});
    clipOf_.assign(n, {});
    const Rect& world = projection.world;
    const float sx = static_cast<float>(w) / world.size.width;
    const float sy = static_cast<float>(h) / world.size.height;
    auto pxX = [&](float x) { return (x - world.origin.x) * sx; };
    auto pxY = [&](float y) { return (y - world.origin.y) * sy; };
    auto meet = [](const PixelBox& a, const PixelBox& b) {
        return PixelBox{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                        std::min(a.y1, b.y1)};
    };
    auto inside = [](const PixelBox& a, const PixelBox& b) {  // a within b
        return a.x0 >= b.x0 && a.y0 >= b.y0 && a.x1 <= b.x1 && a.y1 <= b.y1;
    };
    auto area = [](const PixelBox& b) {
        return b.empty() ? 0LL : 1LL * (b.x1 - b.x0) * (b.y1 - b.y0);
    };
    // Pixels whose centre may lie in [a, b) (an under quad), and those whose centre surely does
    // (a covering quad).
    auto touched = [](float a, float b, int& first, int& end) {
        first = static_cast<int>(std::ceil(a - kEdgeSlack - 0.5f));
        end = static_cast<int>(std::floor(b + kEdgeSlack - 0.5f)) + 1;
    };
    auto surely = [](float a, float b, int& first, int& end) {
        first = static_cast<int>(std::ceil(a + kEdgeSlack - 0.5f));
        end = static_cast<int>(std::floor(b - kEdgeSlack - 0.5f)) + 1;
    };

    // The clip of every draw, in whole pixels as GL scissors (each rectangle rounded, then cut
    // to the one below).
    PixelBox clip{0, 0, w, h};
    std::vector<PixelBox> stack;
    for (uint32_t i : order_) {
        const Command& c = commands_[i];
        if (c.kind == StepKind::PushScissor) {
            const Rect& r = rects_[c.index];
            stack.push_back(clip);
            PixelBox b{static_cast<int>(std::round(pxX(r.getMinX()))),
                       static_cast<int>(std::round(pxY(r.getMinY()))),
                       static_cast<int>(std::round(pxX(r.getMaxX()))),
                       static_cast<int>(std::round(pxY(r.getMaxY())))};
            clip = meet(clip, b);
        } else if (c.kind == StepKind::PopScissor) {
            if (!stack.empty()) {
                clip = stack.back();
                stack.pop_back();
            }
        } else if (c.kind == StepKind::Draw) {
            clipOf_[i] = clip;
        }
    }

    // Custom work may draw into a render target, so a target's texture drawn after it may hold
    // other than it holds now.
    size_t firstCustom = order_.size();
    for (size_t k = 0; k < order_.size() && firstCustom == order_.size(); ++k)
        if (commands_[order_[k]].kind == StepKind::Custom)
            firstCustom = k;

    // Back to front: what later opaque quads cover, and where each image shows.
    PixelBox covers[kMaxCovers];
    int coverCount = 0;
    for (size_t k = order_.size(); k-- > 0;) {
        const uint32_t i = order_[k];
        const Command& c = commands_[i];
        if (c.kind == StepKind::Custom) {
            coverCount = 0;  // custom work may read what is drawn before it
            continue;
        }
        if (c.kind != StepKind::Draw)
            continue;
        const Quad& q = quads_[c.index];
        const Rect bounds = quadBounds(q);
        PixelBox touch;
        touched(pxX(bounds.getMinX()), pxX(bounds.getMaxX()), touch.x0, touch.x1);
        touched(pxY(bounds.getMinY()), pxY(bounds.getMaxY()), touch.y0, touch.y1);
        touch = meet(touch, clipOf_[i]);
        if (touch.empty())
            continue;
        bool covered = false;
        for (int j = 0; j < coverCount && !covered; ++j)
            covered = inside(touch, covers[j]);
        if (covered) {
            coveredCommand_[i] = 1;
            continue;
        }

        GLProgram* program =
            c.state && c.state->getProgram() ? c.state->getProgram() : defaultProgram;
        const bool standard = program == defaultProgram && !(c.state && c.state->hasUniforms());
        if (!standard || !axisAligned(q))
            continue;
        const Texture2D* t = c.texture;
        if (t && t->state() != Texture2D::State::Live)
            continue;  // its pixels are not known (or GL draws it white)
        const int tw = t ? t->getPixelsWide() : 1, th = t ? t->getPixelsHigh() : 1;
        const AlphaExtent unknown{PixelRect{0, 0, tw, th}, PixelRect{}};
        const AlphaExtent& extent =
            !t || (t->isRenderable() && k > firstCustom) ? unknown : t->alphaExtent();
        // A rectangle of texels to world x and y through the quad's own mapping, then pixels.
        auto texelsToPixels = [&](float tx0, float ty0, float tx1, float ty1, float out[4]) {
            const float du = (q.br.x - q.bl.x) / (q.br.u - q.bl.u);
            const float dv = (q.tl.y - q.bl.y) / (q.tl.v - q.bl.v);
            float xa = q.bl.x + (tx0 / tw - q.bl.u) * du, xb = q.bl.x + (tx1 / tw - q.bl.u) * du;
            float ya = q.bl.y + (ty0 / th - q.bl.v) * dv, yb = q.bl.y + (ty1 / th - q.bl.v) * dv;
            out[0] = pxX(std::max(std::min(xa, xb), bounds.getMinX()));
            out[1] = pxY(std::max(std::min(ya, yb), bounds.getMinY()));
            out[2] = pxX(std::min(std::max(xa, xb), bounds.getMaxX()));
            out[3] = pxY(std::min(std::max(ya, yb), bounds.getMaxY()));
        };

        // As a cover: every pixel it draws opaque replaces what is below.
        const bool fullAlpha = q.bl.a == 255 && q.br.a == 255 && q.tl.a == 255 && q.tr.a == 255;
        const bool replaces = (c.blend.src == kOne || c.blend.src == kSrcAlpha) &&
                              (c.blend.dst == kZero || c.blend.dst == kOneMinusSrcAlpha);
        if (fullAlpha && replaces) {
            PixelBox inner;
            float r[4];
            bool any = true;
            const PixelRect whole{0, 0, tw, th};
            if (!t || extent.opaque == whole) {
                r[0] = pxX(bounds.getMinX()), r[1] = pxY(bounds.getMinY());
                r[2] = pxX(bounds.getMaxX()), r[3] = pxY(bounds.getMaxY());
            } else {
                // One texel in from its edges, so filtering reads opaque texels alone.
                const PixelRect& o = extent.opaque;
                any = o.x1 - o.x0 > 2 && o.y1 - o.y0 > 2;
                if (any)
                    texelsToPixels(static_cast<float>(o.x0 + 1), static_cast<float>(o.y0 + 1),
                                   static_cast<float>(o.x1 - 1), static_cast<float>(o.y1 - 1), r);
            }
            if (any) {
                surely(r[0], r[2], inner.x0, inner.x1);
                surely(r[1], r[3], inner.y0, inner.y1);
                inner = meet(inner, clipOf_[i]);
            }
            if (any && !inner.empty()) {
                int slot = coverCount;
                if (coverCount == kMaxCovers) {  // full: replaces the smallest if larger
                    slot = 0;
                    for (int j = 1; j < kMaxCovers; ++j)
                        if (area(covers[j]) < area(covers[slot]))
                            slot = j;
                    if (area(covers[slot]) >= area(inner))
                        slot = -1;
                }
                if (slot >= 0) {
                    covers[slot] = inner;
                    coverCount = std::max(coverCount, slot + 1);
                }
            }
        }

        // As a trim: a fragment of a transparent texel leaves the destination as it was.
        if (!t || !zeroFragmentKeepsDestination(c.blend))
            continue;
        const PixelRect& v = extent.visible;
        if (v.empty()) {
            trimOf_[i] = {0, 0, 0, 0};
            coveredCommand_[i] = 1;  // shows nothing at all
            continue;
        }
        // One texel out for filtering; a side at the texture's edge is not trimmed (clamping
        // repeats its texels beyond it).
        constexpr float kFar = 1e9f;
        float r[4];
        texelsToPixels(v.x0 - 1 <= 0 ? -kFar : static_cast<float>(v.x0 - 1),
                       v.y0 - 1 <= 0 ? -kFar : static_cast<float>(v.y0 - 1),
                       v.x1 + 1 >= tw ? kFar : static_cast<float>(v.x1 + 1),
                       v.y1 + 1 >= th ? kFar : static_cast<float>(v.y1 + 1), r);
        PixelBox shows{static_cast<int>(std::floor(std::min(r[0], r[2]) - kEdgeSlack)),
                       static_cast<int>(std::floor(std::min(r[1], r[3]) - kEdgeSlack)),
                       static_cast<int>(std::ceil(std::max(r[0], r[2]) + kEdgeSlack)),
                       static_cast<int>(std::ceil(std::max(r[1], r[3]) + kEdgeSlack))};
        shows = meet(shows, touch);
        if (shows.empty()) {
            coveredCommand_[i] = 1;  // the part that shows is off its clip
            continue;
        }
        if (area(touch) - area(shows) >= kTrimMinPixels)
            trimOf_[i] = shows;
    }
}

}  // namespace ve
