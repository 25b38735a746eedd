// The GL renderer's frame record on a headless 64 x 64 frame: one entry per draw call with the
// program, uniforms, textures, blending, scissor and vertices GL drew with; a replay of the
// record in plain GL gives the renderer's pixels; render target passes and custom work are
// marked; nothing is recorded unless asked.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/render/FrameRecord.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ProgramState.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace ve {
namespace {

using test::rectQuad;

// Draws frames through the renderer with a FrameRecord attached and compares what lands in the
// record with the frame statistics, with values worked out by hand and with pixels. The fixture
// builds two textures and a program state once per test, and drawMixedFrame turns them into a
// frame whose quads differ in texture, blending, program and clip. A record is attached before
// beginFrame and detached after endFrame, because the renderer outlives the local record and would
// go on filling it. Draws name their pass by index, which is how work inside a render target is
// told apart from the frame's own.
constexpr Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

// Colour and alpha are both multiplied by u_alpha, so a premultiplied texel stays premultiplied.
// With the swap matrix and 0.75 set in SetUp, opaque red (255, 0, 0, 255) becomes about (0, 191,
// 0, 191).
constexpr const char* kFadeFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform mat3 u_matrix;
uniform float u_alpha;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(u_matrix * texel.rgb, texel.a) * u_alpha;
}
)";

// Matches on the location the program gives for the name and returns null when the draw holds no
// such uniform, so callers assert on the result before reading it. The pointer points into
// d.uniforms and lasts no longer than the record's draw.
const FrameRecord::Uniform* uniformAt(const FrameRecord::Draw& d, GLProgram* p, const char* n) {
    int location = p->getUniformLocation(n);
    for (const auto& u : d.uniforms)
        if (u.location == location)
            return &u;
    return nullptr;
}

class FrameRecordTest : public test::GLTest {
protected:
    void SetUp() override {
        test::GLTest::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function alone. Without this check the
        // lines below would create programs and textures with no GL context.
        if (IsSkipped())
            return;
        // The vertex shader applies no matrix, so quads of this program have to reach GL in clip
        // space. The vertex checks on the fifth draw depend on this.
        fade_ = GLProgram::createWithSources(shaders::kPositionTextureColorNoMvpVert, kFadeFrag);
        ASSERT_TRUE(fade_);
        Image checker(4, 4);
        // Odd cells are full green at alpha 200, already premultiplied, and even cells are opaque
        // red. The partly transparent cells make blended and unblended draws of this texture
        // differ.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                checker.setPixel(x, y, (x + y) % 2 ? Color4B{0, 200, 0, 200} : kRed);
        a_ = Texture2D::createWithImage(checker);
        b_ = Texture2D::createWithImage(Image(2, 2, {0, 0, 120, 120}));
        state_ = ProgramState::create(fade_.get());
        // The matrix comes from a callback, as the hue sprite's does: only GL knows its value.
        state_->setUniformCallback("u_matrix", [](GLProgram*, int location) {
            static const float swap[9] = {0, 1, 0, 1, 0, 0, 0, 0, 1};
            glUniformMatrix3fv(location, 1, GL_FALSE, swap);
        });
        state_->setUniformFloat("u_alpha", 0.75f);
    }
    // The GL objects are released before the base class destroys the surface, since deleting them
    // needs its context. After a skipped SetUp the pointers are still null and the resets do
    // nothing.
    void TearDown() override {
        state_.reset();
        a_.reset();
        b_.reset();
        fade_.reset();
        test::GLTest::TearDown();
    }
    // Six draw calls: colour alone; texture a twice (one batch); b additive; a unblended; the
    // fading program; and b clipped to a scissor.
    void drawMixedFrame() {
        renderer_->setClearColor(Color4F(0.1f, 0.2f, 0.3f, 1));
        renderer_->beginFrame();
        // The z values rise from 0 to 5, which fixes the order of the draws in the record and lets
        // the tests address them by index. Only the two quads at z 1 agree in texture, blending
        // and program, so seven quads give six draw calls.
        renderer_->addQuad(0, rectQuad(0, 0, 64, 64, {40, 40, 40, 255}), nullptr, nullptr, {});
        renderer_->addQuad(1, rectQuad(2, 2, 20, 20), a_.get(), nullptr, {});
        renderer_->addQuad(1, rectQuad(24, 2, 20, 20), a_.get(), nullptr, {});
        renderer_->addQuad(2, rectQuad(10, 10, 30, 30), b_.get(), nullptr, BlendFunc::ADDITIVE);
        renderer_->addQuad(3, rectQuad(40, 40, 20, 20), a_.get(), nullptr, BlendFunc::DISABLED);
        renderer_->addQuad(4, rectQuad(30, 0, 30, 30), a_.get(), state_.get(), {});
        // The clip is pushed and popped at the z of the quad it is meant for, so the draws at
        // lower z stay unclipped. The quad spans x 0 to 40 and y 30 to 64, and the clip leaves x 0
        // to 16 and y 40 to 56 of it.
        renderer_->pushScissor(5, Rect(0, 40, 16, 16));
        renderer_->addQuad(5, rectQuad(0, 30, 40, 34), b_.get(), nullptr, {});
        renderer_->popScissor(5);
        renderer_->endFrame();
    }

    RefPtr<GLProgram> fade_;
    RefPtr<Texture2D> a_, b_;
    RefPtr<ProgramState> state_;
};

TEST_F(FrameRecordTest, EveryDrawCallIsRecordedWithTheStateGLDrewWith) {
    FrameRecord record;
    renderer_->setFrameRecord(&record);
    drawMixedFrame();
    renderer_->setFrameRecord(nullptr);

    const auto& stats = renderer_->lastFrameStats();
    // The sizes are asserted, not just expected, because the checks below index into draws and
    // passes.
    ASSERT_EQ(record.draws.size(), stats.drawCalls);
    ASSERT_EQ(record.draws.size(), 6u);
    EXPECT_EQ(record.quadCount(), stats.quads);
    ASSERT_EQ(record.passes.size(), 1u);
    EXPECT_TRUE(record.passes[0].frame);
    EXPECT_EQ(record.passes[0].framebuffer, surface_->framebuffer());
    EXPECT_EQ(record.passes[0].viewport[2], kSize);
    EXPECT_FLOAT_EQ(record.clearColor.b, 0.3f);

    const auto& d = record.draws;
    EXPECT_EQ(d[1].quads(), 2u);  // the two quads of texture a in one call
    ASSERT_EQ(d[1].textures.size(), 1u);
    EXPECT_EQ(d[1].textures[0].unit, 0);
    EXPECT_EQ(d[1].textures[0].name, a_->getName());
    EXPECT_EQ(d[2].textures[0].name, b_->getName());
    EXPECT_NE(d[0].textures[0].name, 0u);  // the colour alone samples a white texture
    EXPECT_TRUE(d[1].blend);
    // An empty BlendFunc means premultiplied blending, ONE with ONE_MINUS_SRC_ALPHA, while
    // ADDITIVE scales the source by its alpha and keeps the destination whole.
    EXPECT_EQ(d[1].blendSrcRgb, static_cast<uint32_t>(GL_ONE));
    EXPECT_EQ(d[1].blendDstRgb, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(d[2].blendSrcRgb, static_cast<uint32_t>(GL_SRC_ALPHA));
    EXPECT_EQ(d[2].blendDstRgb, static_cast<uint32_t>(GL_ONE));
    EXPECT_FALSE(d[3].blend);
    EXPECT_EQ(d[4].program, fade_->getName());
    EXPECT_NE(d[3].program, fade_->getName());
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FALSE(d[i].scissor) << i;
    EXPECT_TRUE(d[5].scissor);
    // World and frame are both 64 x 64, so the box in pixels equals the rectangle given to
    // pushScissor.
    EXPECT_EQ(std::vector<int>(d[5].scissorBox, d[5].scissorBox + 4),
              (std::vector<int>{0, 40, 16, 16}));

    // Uniform values, the callback's included.
    const auto* alpha = uniformAt(d[4], fade_.get(), "u_alpha");
    ASSERT_NE(alpha, nullptr);
    ASSERT_EQ(alpha->floats.size(), 1u);
    EXPECT_FLOAT_EQ(alpha->floats[0], 0.75f);
    const auto* matrix = uniformAt(d[4], fade_.get(), "u_matrix");
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->floats, (std::vector<float>{0, 1, 0, 1, 0, 0, 0, 0, 1}));
    // The standard program's matrix maps the 64 x 64 world to clip space.
    bool sawMvp = false;
    for (const auto& u : d[1].uniforms) {
        if (u.type == GL_FLOAT_MAT4) {
            sawMvp = true;
            // The matrix is column-major: element 0 scales x by 2 / 64 and element 12 shifts it by
            // -1, so world x 0 maps to -1 and 64 maps to 1.
            EXPECT_FLOAT_EQ(u.floats[0], 2.0f / kSize);
            EXPECT_FLOAT_EQ(u.floats[12], -1.0f);
        }
    }
    EXPECT_TRUE(sawMvp);

    // Vertices: world positions for the standard program, clip space for the fading one.
    ASSERT_EQ(d[1].vertices.size(), 8u);
    // Each quad stores bottom left, bottom right, top left, top right. Vertex 4 is therefore the
    // second quad's bottom left, x 24, and vertex 7 its top right, y 2 + 20 = 22.
    EXPECT_FLOAT_EQ(d[1].vertices[4].x, 24);
    EXPECT_FLOAT_EQ(d[1].vertices[7].y, 22);
    EXPECT_EQ(d[0].vertices[0].r, 40);
    ASSERT_EQ(d[4].vertices.size(), 4u);
    // The quad starts at x 30 and ends at y 30, and both map to 30 * 2 / 64 - 1 = -0.0625.
    EXPECT_FLOAT_EQ(d[4].vertices[0].x, 30.0f * 2 / kSize - 1);
    EXPECT_FLOAT_EQ(d[4].vertices[3].y, 30.0f * 2 / kSize - 1);
}

// A plain GL replay of a record: every draw with its own state, from one buffer.
void replay(const FrameRecord& record, uint32_t framebuffer, int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, w, h);
    // glClear obeys the scissor test, so a clip left on by earlier drawing would leave part of the
    // target uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(record.clearColor.r, record.clearColor.g, record.clearColor.b,
                 record.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    for (const auto& d : record.draws) {
        // glUniform calls act on the current program, so the program is bound before its uniforms
        // are set.
        glUseProgram(d.program);
        for (const auto& u : d.uniforms) {
            if (u.type == GL_FLOAT)
                glUniform1fv(u.location, 1, u.floats.data());
            else if (u.type == GL_FLOAT_MAT3)
                glUniformMatrix3fv(u.location, 1, GL_FALSE, u.floats.data());
            else if (u.type == GL_FLOAT_MAT4)
                glUniformMatrix4fv(u.location, 1, GL_FALSE, u.floats.data());
            else if (!u.ints.empty())
                glUniform1i(u.location, u.ints[0]);
        }
        for (const auto& t : d.textures) {
            glActiveTexture(GL_TEXTURE0 + t.unit);
            glBindTexture(GL_TEXTURE_2D, t.name);
        }
        glActiveTexture(GL_TEXTURE0);
        d.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        glBlendFuncSeparate(d.blendSrcRgb, d.blendDstRgb, d.blendSrcAlpha, d.blendDstAlpha);
        d.scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
        glScissor(d.scissorBox[0], d.scissorBox[1], d.scissorBox[2], d.scissorBox[3]);
        std::vector<Vertex> triangles;
        for (size_t q = 0; q + 3 < d.vertices.size(); q += 4) {
            const Vertex* v = &d.vertices[q];
            // Corners 0, 1, 2 and 2, 1, 3 form the two triangles that share the diagonal from
            // bottom right to top left. The vertices go in as recorded, since they already match
            // what their program expects.
            triangles.insert(triangles.end(), {v[0], v[1], v[2], v[2], v[1], v[3]});
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(Vertex)),
                     triangles.data(), GL_STREAM_DRAW);
        // The pointers are offsets into the bound vertex buffer. The colour bytes are normalised,
        // so 255 reaches the shader as 1.0.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, u)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, r)));
        for (GLuint a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
    }
    glDisable(GL_SCISSOR_TEST);
    glDeleteBuffers(1, &vbo);
}

TEST_F(FrameRecordTest, ReplayingTheRecordInPlainGLDrawsTheSamePixels) {
    FrameRecord record;
    renderer_->setFrameRecord(&record);
    drawMixedFrame();
    renderer_->setFrameRecord(nullptr);
    Image ours = frame();

    RefPtr<RenderTarget> target = RenderTarget::create(kSize, kSize);
    ASSERT_TRUE(target);
    replay(record, target->getFramebuffer(), kSize, kSize);
    // The replay changed programs, bindings and blending behind the renderer's back, so the
    // renderer must not rely on the state it set last.
    renderer_->invalidateState();
    auto replayed = readFramebufferPixels(target->getFramebuffer(), 0, 0, kSize, kSize);
    ASSERT_TRUE(replayed.has_value());
    ASSERT_EQ(replayed->pixels.size(), ours.pixels.size());
    size_t differing = 0;
    // The comparison is exact, with no tolerance, because the same programs and vertices should
    // rasterise to the same values.
    for (size_t i = 0; i < ours.pixels.size(); ++i)
        differing += ours.pixels[i] != replayed->pixels[i];
    EXPECT_EQ(differing, 0u);
    // The frame is not trivially uniform: the clip, the textures and the fade show.
    EXPECT_NE(test::probe(ours, 5, 48), test::probe(ours, 30, 48));
}

TEST_F(FrameRecordTest, RenderTargetPassesAndCustomWorkAreMarked) {
    RefPtr<RenderTarget> target = RenderTarget::create(8, 8);
    ASSERT_TRUE(target);
    FrameRecord record;
    renderer_->setFrameRecord(&record);
    renderer_->beginFrame();
    renderer_->addQuad(0, rectQuad(0, 0, 16, 16, kRed), nullptr, nullptr, {});
    // Everything here has z 0, so submission order holds and the custom work splits two red quads
    // that could otherwise share a draw call. The lambda holds references, so target must live
    // until endFrame has run it.
    renderer_->addCustom(0, [&] {
        target->beginWithClear(renderer_.get(), 0, 0, 0, 0);
        renderer_->addQuad(0, rectQuad(0, 0, 8, 8, kBlue), nullptr, nullptr, {});
        target->end(renderer_.get());
    });
    renderer_->addQuad(0, rectQuad(48, 48, 16, 16, kRed), nullptr, nullptr, {});
    renderer_->endFrame();
    renderer_->setFrameRecord(nullptr);

    // Passes are listed in the order they begin. The target's pass opens while the frame's is
    // still under way, so the frame keeps index 0 and takes up its draws again afterwards.
    ASSERT_EQ(record.passes.size(), 2u);
    EXPECT_TRUE(record.passes[0].frame);
    EXPECT_EQ(record.passes[0].customSteps, 1u);
    EXPECT_FALSE(record.passes[1].frame);
    EXPECT_EQ(record.passes[1].framebuffer, target->getFramebuffer());
    EXPECT_EQ(record.passes[1].viewport[2], 8);
    ASSERT_EQ(record.draws.size(), 3u);
    EXPECT_EQ(record.draws[0].pass, 0u);
    EXPECT_EQ(record.draws[1].pass, 1u);  // the target, drawn from the custom work
    EXPECT_EQ(record.draws[2].pass, 0u);  // the frame's drawing goes on after it
    EXPECT_EQ(record.draws[1].vertices[0].b, 255);
}

TEST_F(FrameRecordTest, NothingIsRecordedUnlessAskedAndEachFrameStartsAfresh) {
    FrameRecord record;
    drawMixedFrame();
    EXPECT_TRUE(record.draws.empty());

    renderer_->setFrameRecord(&record);
    drawMixedFrame();
    // This second recorded frame has one quad. If records accumulated, the six draws of the mixed
    // frame would still be there and the count would be seven.
    renderer_->beginFrame();
    renderer_->addQuad(0, rectQuad(0, 0, 8, 8, kRed), nullptr, nullptr, {});
    renderer_->endFrame();
    EXPECT_EQ(record.draws.size(), 1u);  // the last frame only
    EXPECT_EQ(record.passes.size(), 1u);

    // After detaching, the record keeps its last contents and a further frame leaves it untouched.
    renderer_->setFrameRecord(nullptr);
    drawMixedFrame();
    EXPECT_EQ(record.draws.size(), 1u);
}

}  // namespace
}  // namespace ve
