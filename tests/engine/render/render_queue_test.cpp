// The renderer's CPU half: stable global-z order, batching by texture / program state / blend,
// culling, scissor steps and the clip-space vertices of programs without an MVP matrix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/GLProgram.h"
#include "engine/render/ProgramState.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace ve {
namespace {

using test::rectQuad;
using Kind = RenderQueue::StepKind;

// Objects with no GL behind them (no context is current in these tests).
struct Fixture : ::testing::Test {
    void SetUp() override {
        texA = Texture2D::createWithSize(8, 8);
        texB = Texture2D::createWithSize(8, 8);
        mvp = GLProgram::createWithSources(shaders::kPositionTextureColorVert,
                                           shaders::kPositionTextureColorFrag);
        noMvp = GLProgram::createWithSources(shaders::kPositionTextureColorNoMvpVert,
                                             shaders::kPositionTextureColorFrag);
        plain = ProgramState::create(noMvp.get());
        withCallback = ProgramState::create(noMvp.get());
        withCallback->setUniformCallback("u_x", [](GLProgram*, int) {});
        withValue = ProgramState::create(noMvp.get());
        withValue->setUniformFloat("u_alpha", 0.5f);
        AutoreleasePool::instance().drain();
    }
    void TearDown() override { AutoreleasePool::instance().drain(); }
    RefPtr<Texture2D> texA, texB;
    RefPtr<GLProgram> mvp, noMvp;
    RefPtr<ProgramState> plain, withCallback, withValue;
    Projection view{Rect(0, 0, 100, 100)};
};

struct Item {
    char texture;  // 'A', 'B' or '-' (none)
    char state;    // '-' default, 'p' plain no-MVP state, 'c' callback state, 'v' value state,
                   // 'C' a second callback state
    char blend;    // 'n' premultiplied, 'e' erase
};

struct BatchCase {
    std::string name;
    std::vector<Item> items;
    size_t draws;
};

void PrintTo(const BatchCase& c, std::ostream* os) {
    *os << c.name << ": " << c.draws << " draw calls";
}

class Batching : public Fixture, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(Batching, DrawStepsAreTheConsecutiveGroups) {
    RefPtr<ProgramState> secondCallback = ProgramState::create(noMvp.get());
    secondCallback->setUniformCallback("u_x", [](GLProgram*, int) {});
    RenderQueue q;
    for (const Item& it : GetParam().items) {
        Texture2D* t = it.texture == 'A' ? texA.get() : it.texture == 'B' ? texB.get() : nullptr;
        ProgramState* s = it.state == 'p'   ? plain.get()
                          : it.state == 'c' ? withCallback.get()
                          : it.state == 'v' ? withValue.get()
                          : it.state == 'C' ? secondCallback.get()
                                            : nullptr;
        BlendFunc b = it.blend == 'e' ? BlendFunc::ERASE : BlendFunc::ALPHA_PREMULTIPLIED;
        q.addQuad(0, rectQuad(10, 10, 10, 10), t, s, b);
    }
    q.build(view, mvp.get());
    size_t draws = 0, quads = 0;
    for (const auto& step : q.steps()) {
        EXPECT_EQ(step.kind, Kind::Draw);
        ++draws;
        quads += step.quadCount;
    }
    EXPECT_EQ(draws, GetParam().draws);
    EXPECT_EQ(quads, GetParam().items.size());
}

INSTANTIATE_TEST_SUITE_P(
    Groups, Batching,
    ::testing::Values(
        BatchCase{"same_texture", {{'A', '-', 'n'}, {'A', '-', 'n'}, {'A', '-', 'n'}}, 1},
        BatchCase{"texture_changes", {{'A', '-', 'n'}, {'B', '-', 'n'}, {'A', '-', 'n'}}, 3},
        BatchCase{"runs", {{'A', '-', 'n'}, {'A', '-', 'n'}, {'B', '-', 'n'}, {'B', '-', 'n'}}, 2},
        BatchCase{"untextured_share", {{'-', '-', 'n'}, {'-', '-', 'n'}}, 1},
        BatchCase{"blend_breaks", {{'A', '-', 'n'}, {'A', '-', 'e'}, {'A', '-', 'n'}}, 3},
        BatchCase{"program_breaks", {{'A', '-', 'n'}, {'A', 'p', 'n'}, {'A', 'p', 'n'}}, 2},
        BatchCase{"same_callback_state_joins", {{'A', 'c', 'n'}, {'A', 'c', 'n'}}, 1},
        BatchCase{"other_callback_state_breaks", {{'A', 'c', 'n'}, {'A', 'C', 'n'}}, 2},
        BatchCase{"value_state_breaks_plain", {{'A', 'p', 'n'}, {'A', 'v', 'n'}}, 2},
        BatchCase{
            "callback_state_breaks_plain", {{'A', 'p', 'n'}, {'A', 'c', 'n'}, {'A', 'p', 'n'}}, 3}),
    [](const auto& info) { return info.param.name; });

TEST_F(Fixture, GlobalZOrdersStablyWithSubmissionOrderForTies) {
    RenderQueue q;
    // Colours tag the submission: red channel = index.
    const float zs[] = {2, 0, 1, 0, 2, -1};
    for (int i = 0; i < 6; ++i) {
        q.addQuad(zs[i], rectQuad(0, 0, 5, 5, {static_cast<uint8_t>(i), 0, 0, 255}),
                  i % 2 ? texA.get() : texB.get(), nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
    }
    q.build(view, mvp.get());
    std::vector<int> order;
    for (size_t v = 0; v < q.vertices().size(); v += 4)
        order.push_back(q.vertices()[v].r);
    EXPECT_EQ(order, (std::vector<int>{5, 1, 3, 2, 0, 4}));
}

TEST_F(Fixture, QuadsOutsideThePassOrTheirScissorAreCulled) {
    RenderQueue q;
    q.addQuad(0, rectQuad(9000, 9000, 10, 10), texA.get(), nullptr, {});  // parked far away
    q.addQuad(0, rectQuad(100, 0, 10, 10), texA.get(), nullptr, {});      // touches the edge
    q.addQuad(0, rectQuad(95, 95, 10, 10), texA.get(), nullptr, {});      // partly inside
    q.pushScissor(0, Rect(0, 0, 50, 50));
    q.addQuad(0, rectQuad(60, 60, 10, 10), texA.get(), nullptr, {});  // outside the scissor
    q.addQuad(0, rectQuad(40, 40, 20, 20), texA.get(), nullptr, {});  // crosses it
    q.popScissor(0);
    q.addQuad(0, rectQuad(60, 60, 10, 10), texA.get(), nullptr, {});  // visible again
    q.build(view, mvp.get());
    EXPECT_EQ(q.culledQuads(), 3u);
    EXPECT_EQ(q.drawnQuads(), 3u);
    std::vector<Kind> kinds;
    for (const auto& s : q.steps())
        kinds.push_back(s.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Draw, Kind::PushScissor, Kind::Draw, Kind::PopScissor,
                                        Kind::Draw}));
}

TEST_F(Fixture, QuadsUnderAClipOfNoAreaAreCulledEvenWhenTheyStraddleIt) {
    RenderQueue q;
    // A scroll view parked right of the pass: its clip meets the pass in no area.
    q.pushScissor(0, Rect(200, 0, 50, 50));
    q.addQuad(0, rectQuad(150, 10, 100, 10), texA.get(), nullptr, {});
    q.popScissor(0);
    // One of no height inside the pass.
    q.pushScissor(0, Rect(10, 10, 50, 0));
    q.addQuad(0, rectQuad(0, 0, 80, 80), texA.get(), nullptr, {});
    q.popScissor(0);
    q.addQuad(0, rectQuad(0, 0, 80, 80), texA.get(), nullptr, {});
    q.build(view, mvp.get());
    EXPECT_EQ(q.culledQuads(), 2u);
    EXPECT_EQ(q.drawnQuads(), 1u);
}

// Which scissor steps end a batch: only those that change the clip its quads are drawn under.
TEST_F(Fixture, ScissorStepsBreakBatchesOnlyWhereTheClipChanges) {
    RenderQueue q;
    const Rect page(0, 0, 60, 60);
    for (int i = 0; i < 3; ++i) {  // neighbouring scroll views of the same rectangle
        q.pushScissor(0, page);
        q.addQuad(0, rectQuad(10.0f * i, 0, 10, 10), texA.get(), nullptr, {});
        q.popScissor(0);
    }
    q.pushScissor(0, Rect(0, 0, 30, 30));  // another clip
    q.addQuad(0, rectQuad(0, 0, 10, 10), texA.get(), nullptr, {});
    q.popScissor(0);
    q.addQuad(0, rectQuad(0, 0, 10, 10), texA.get(), nullptr, {});  // unclipped
    q.pushScissor(0, Rect(-50, -50, 500, 500));  // wider than the pass, but a clip all the same
    q.addQuad(0, rectQuad(0, 0, 10, 10), texA.get(), nullptr, {});
    q.popScissor(0);
    q.build(view, mvp.get());
    std::vector<uint32_t> draws;
    for (const auto& s : q.steps())
        if (s.kind == Kind::Draw)
            draws.push_back(s.quadCount);
    EXPECT_EQ(draws, (std::vector<uint32_t>{3, 1, 1, 1}));
    // Every scissor step is kept in its place, so GL's clip follows the stack.
    size_t pushes = 0;
    for (const auto& s : q.steps())
        pushes += s.kind == Kind::PushScissor;
    EXPECT_EQ(pushes, 5u);
    EXPECT_EQ(q.steps()[1].kind, Kind::Draw);
}

TEST_F(Fixture, ScissorAndCustomWorkBreakBatchesInTheirZPlace) {
    RenderQueue q;
    int ran = 0;
    q.addQuad(0, rectQuad(0, 0, 10, 10), texA.get(), nullptr, {});
    q.addCustom(0, [&] { ++ran; });
    q.addQuad(0, rectQuad(0, 0, 10, 10), texA.get(), nullptr, {});
    q.addQuad(-1, rectQuad(0, 0, 10, 10), texA.get(), nullptr, {});
    q.build(view, mvp.get());
    ASSERT_EQ(q.steps().size(), 3u);
    EXPECT_EQ(q.steps()[0].kind, Kind::Draw);
    EXPECT_EQ(q.steps()[0].quadCount, 2u);  // the z -1 quad joins the first
    EXPECT_EQ(q.steps()[1].kind, Kind::Custom);
    q.custom(q.steps()[1].custom)();
    EXPECT_EQ(ran, 1);
}

TEST_F(Fixture, ProgramsWithoutMvpGetClipSpacePositions) {
    RenderQueue q;
    q.addQuad(0, rectQuad(0, 25, 50, 75), texA.get(), nullptr, {});
    q.addQuad(0, rectQuad(0, 25, 50, 75), texA.get(), plain.get(), {});
    q.build(view, mvp.get());
    const auto& v = q.vertices();
    ASSERT_EQ(v.size(), 8u);
    // World positions for the MVP program.
    EXPECT_FLOAT_EQ(v[0].y, 25);
    EXPECT_FLOAT_EQ(v[3].x, 50);
    // Clip space for the one without: (0, 25) -> (-1, -0.5), (50, 100) -> (0, 1).
    EXPECT_FLOAT_EQ(v[4].x, -1);
    EXPECT_FLOAT_EQ(v[4].y, -0.5f);
    EXPECT_FLOAT_EQ(v[7].x, 0);
    EXPECT_FLOAT_EQ(v[7].y, 1);
    EXPECT_EQ(v[7].u, 1);
    EXPECT_EQ(v[7].v, 0);
}

TEST(Projection, MatrixAgreesWithToClip) {
    Projection p(Rect(10, 20, 640, 1136));
    float m[16];
    p.toMatrix(m);
    for (Vec2 w : {Vec2(10, 20), Vec2(650, 1156), Vec2(330, 588), Vec2(0, 0)}) {
        Vec2 c = p.toClip(w.x, w.y);
        EXPECT_NEAR(m[0] * w.x + m[12], c.x, 1e-5);
        EXPECT_NEAR(m[5] * w.y + m[13], c.y, 1e-5);
    }
    EXPECT_NEAR(p.toClip(330, 588).x, 0, 1e-6);
}

}  // namespace
}  // namespace ve
