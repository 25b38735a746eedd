// The GL renderer on a headless 64 x 64 frame (skipped where no context can be made): blending
// of premultiplied colours, global z order, draw calls per batch, scissor, custom work,
// textures, and programs without an MVP matrix whose uniforms come from callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/ProgramState.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace ve {
namespace {

using test::near;
using test::premul;
using test::probe;
using test::rectQuad;

// All four have alpha 255, so their straight and premultiplied values are the same and they can be
// handed to a quad as they stand. kBlack doubles as the expected reading of a frame pixel that
// nothing has drawn on, so the tests rely on the frame starting out opaque black.
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

using GLRendererTest = test::GLTest;

// Premultiplied blending computes source + destination * (1 - source alpha). At (10, 10) green
// over red gives red 255 * (1 - 128/255) = 127, green 0 + 128, and alpha 128 + 127 = 255. At (50,
// 50) the additive blue leaves the red alone, so both channels read 255.
TEST_F(GLRendererTest, PremultipliedColoursBlendOverTheFrame) {
    renderer_->beginFrame();
    renderer_->addQuad(0, rectQuad(0, 0, 64, 64, kRed), nullptr, nullptr,
                       BlendFunc::ALPHA_PREMULTIPLIED);
    // Half-transparent green over the left half, premultiplied: (0, 128, 0, 128).
    renderer_->addQuad(0, rectQuad(0, 0, 32, 64, premul(0, 255, 0, 128)), nullptr, nullptr,
                       BlendFunc::ALPHA_PREMULTIPLIED);
    // Additive blue over the top right quarter.
    renderer_->addQuad(0, rectQuad(32, 32, 32, 32, {0, 0, 255, 255}), nullptr, nullptr,
                       BlendFunc::ADDITIVE);
    renderer_->endFrame();
    Image f = frame();
    EXPECT_TRUE(near(probe(f, 10, 10), {127, 128, 0, 255}));
    EXPECT_TRUE(near(probe(f, 50, 10), kRed));
    EXPECT_TRUE(near(probe(f, 50, 50), {255, 0, 255, 255}));
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 2u);  // blend change, not texture
}

// The three quads overlap so that each probe isolates one rule. (25, 25) lies in blue and red but
// not green, (35, 35) lies in all three, (50, 25) lies in red alone because blue ends at 40 and
// green starts at y 30, and (5, 60) lies in none.
TEST_F(GLRendererTest, GlobalZDecidesWhatIsOnTopAndTiesKeepSubmissionOrder) {
    renderer_->beginFrame();
    // The empty braces make a default BlendFunc. The tests here expect it to act as premultiplied
    // blending (ONE, 1 - alpha), so an opaque quad replaces what is below it.
    renderer_->addQuad(5, rectQuad(0, 0, 40, 40, kBlue), nullptr, nullptr, {});
    renderer_->addQuad(0, rectQuad(20, 20, 40, 40, kRed), nullptr, nullptr, {});
    renderer_->addQuad(5, rectQuad(30, 30, 30, 30, kGreen), nullptr, nullptr, {});
    renderer_->endFrame();
    Image f = frame();
    EXPECT_TRUE(near(probe(f, 25, 25), kBlue));   // z 5 over z 0 though added first
    EXPECT_TRUE(near(probe(f, 35, 35), kGreen));  // same z: the later one on top
    EXPECT_TRUE(near(probe(f, 50, 25), kRed));
    EXPECT_TRUE(near(probe(f, 5, 60), kBlack));
}

// Quads merge only while neighbours in drawing order agree in texture and blend. The later A
// cannot join the first three without jumping over the B quads, and the last A differs from its
// neighbour in both texture and blend, which makes five groups.
TEST_F(GLRendererTest, DrawCallsMatchTheConsecutiveGroups) {
    Image a(2, 2, kRed), b(2, 2, kGreen);
    RefPtr<Texture2D> ta = Texture2D::createWithImage(a), tb = Texture2D::createWithImage(b);
    ASSERT_NE(ta->getName(), 0u);
    renderer_->beginFrame();
    // Groups: A A A | B B | A | untextured x2 | A erase
    for (int i = 0; i < 3; ++i)
        renderer_->addQuad(0, rectQuad(i, 0, 4, 4), ta.get(), nullptr, {});
    // Neighbours are shifted by one pixel, so every quad keeps a strip that no later quad covers.
    // That matters for the count below: 3 + 2 + 1 + 2 + 1 = 9 quads, none of them hidden.
    for (int i = 0; i < 2; ++i)
        renderer_->addQuad(0, rectQuad(i, 8, 4, 4), tb.get(), nullptr, {});
    renderer_->addQuad(0, rectQuad(0, 16, 4, 4), ta.get(), nullptr, {});
    renderer_->addQuad(0, rectQuad(0, 24, 4, 4), nullptr, nullptr, {});
    renderer_->addQuad(0, rectQuad(8, 24, 4, 4), nullptr, nullptr, {});
    renderer_->addQuad(0, rectQuad(0, 32, 4, 4), ta.get(), nullptr, BlendFunc::ERASE);
    renderer_->endFrame();
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 5u);
    EXPECT_EQ(renderer_->lastFrameStats().quads, 9u);
    Image f = frame();
    EXPECT_TRUE(near(probe(f, 1, 1), kRed));
    EXPECT_TRUE(near(probe(f, 1, 9), kGreen));
    EXPECT_TRUE(near(probe(f, 1, 25), Color4B::WHITE));
    EXPECT_TRUE(near(probe(f, 1, 33), {0, 0, 0, 0}));  // erased to transparent
}

// Image rows count down from the top while the probes count y up from the bottom, so image row 0
// must be found at y 50 and row 1 at y 10.
TEST_F(GLRendererTest, TexturesShowTheImageTopRowAtTheTop) {
    Image image(2, 2);
    image.setPixel(0, 0, kRed);    // top left
    image.setPixel(1, 0, kGreen);  // top right
    image.setPixel(0, 1, kBlue);   // bottom left
    image.setPixel(1, 1, premul(255, 255, 255, 128));
    RefPtr<Texture2D> t = Texture2D::createWithImage(image);
    // With smoothing off, each texel of the 2 x 2 image fills a plain 32 x 32 block of the frame,
    // and every probe falls well inside one block.
    t->setAntiAlias(false);
    renderer_->beginFrame();
    renderer_->addQuad(0, rectQuad(0, 0, 64, 64), t.get(), nullptr, {});
    renderer_->endFrame();
    Image f = frame();
    EXPECT_TRUE(near(probe(f, 10, 50), kRed));
    EXPECT_TRUE(near(probe(f, 50, 50), kGreen));
    EXPECT_TRUE(near(probe(f, 10, 10), kBlue));
    EXPECT_TRUE(near(probe(f, 50, 10), {128, 128, 128, 255}));  // over opaque black
}

// The texel is multiplied by the premultiplied vertex colour (128, 128, 128, 128): 200 * 128/255
// is about 100, 100 becomes 50 and 50 becomes 25. Alpha comes out at 128 and the opaque frame
// below fills it up to 255. The wider tolerance of 3 leaves room for rounding in both the
// multiplication and the blend.
TEST_F(GLRendererTest, VertexColourTintsTheTexture) {
    RefPtr<Texture2D> t = Texture2D::createWithImage(Image(1, 1, {200, 100, 50, 255}));
    renderer_->beginFrame();
    renderer_->addQuad(0, rectQuad(0, 0, 64, 64, premul(255, 255, 255, 128)), t.get(), nullptr, {});
    renderer_->endFrame();
    EXPECT_TRUE(near(probe(frame(), 30, 30), {100, 50, 25, 255}, 3));
}

TEST_F(GLRendererTest, ScissorClipsAndNestedScissorsIntersect) {
    renderer_->beginFrame();
    renderer_->pushScissor(0, Rect(0, 0, 32, 64));
    renderer_->addQuad(0, rectQuad(0, 0, 64, 64, kRed), nullptr, nullptr, {});
    // Intersected with the outer clip of x 0 to 32, this leaves x 16 to 32 and y 16 to 48. Were
    // the inner rectangle to replace the outer one, green would reach (40, 20).
    renderer_->pushScissor(0, Rect(16, 16, 32, 32));
    renderer_->addQuad(0, rectQuad(0, 0, 64, 64, kGreen), nullptr, nullptr, {});
    renderer_->popScissor(0);
    // Each push needs its own pop. The first pop goes back to the outer rectangle, and only this
    // second one lifts clipping for the blue quad, which lies outside both rectangles.
    renderer_->popScissor(0);
    renderer_->addQuad(0, rectQuad(56, 56, 8, 8, kBlue), nullptr, nullptr, {});
    renderer_->endFrame();
    Image f = frame();
    EXPECT_TRUE(near(probe(f, 5, 5), kRed));
    EXPECT_TRUE(near(probe(f, 20, 20), kGreen));  // inside both
    EXPECT_TRUE(near(probe(f, 40, 20), kBlack));  // inside the inner one only
    EXPECT_TRUE(near(probe(f, 40, 5), kBlack));
    EXPECT_TRUE(near(probe(f, 60, 60), kBlue));  // after the pops nothing clips
}

// The pushes and pops between the first three quads name the same rectangle, so they need not
// split the batch. That gives one call for the shared clip, one for the clip at the bottom right
// and one for the unclipped blue quad.
TEST_F(GLRendererTest, QuadsOfNeighbouringClipsOfOneRectangleShareADrawCallAndStayClipped) {
    renderer_->beginFrame();
    for (int i = 0; i < 3; ++i) {  // three scroll views over the same rectangle
        renderer_->pushScissor(0, Rect(8, 8, 32, 32));
        // The quads span y 0 to 16, 20 to 36 and 40 to 56, and are wider than the clip on both
        // sides. The clip ends at 40, so nothing of the third may show.
        renderer_->addQuad(0, rectQuad(0, 20.0f * i, 64, 16, kRed), nullptr, nullptr, {});
        renderer_->popScissor(0);
    }
    renderer_->pushScissor(0, Rect(48, 0, 16, 16));
    renderer_->addQuad(0, rectQuad(0, 0, 64, 64, kGreen), nullptr, nullptr, {});
    renderer_->popScissor(0);
    renderer_->addQuad(0, rectQuad(60, 60, 4, 4, kBlue), nullptr, nullptr, {});
    renderer_->endFrame();
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 3u);
    Image f = frame();
    EXPECT_TRUE(near(probe(f, 10, 10), kRed));
    EXPECT_TRUE(near(probe(f, 30, 30), kRed));
    EXPECT_TRUE(near(probe(f, 4, 10), kBlack));   // left of the clip
    EXPECT_TRUE(near(probe(f, 45, 30), kBlack));  // right of it
    EXPECT_TRUE(near(probe(f, 30, 50), kBlack));  // the third quad, above it
    EXPECT_TRUE(near(probe(f, 56, 8), kGreen));
    EXPECT_TRUE(near(probe(f, 56, 30), kBlack));
    EXPECT_TRUE(near(probe(f, 62, 62), kBlue));
}

TEST_F(GLRendererTest, ThePassWorldIsTheDesignAreaOrTheTargetsProjection) {
    EXPECT_EQ(renderer_->passWorld(), Rect(0, 0, 64, 64));
    RefPtr<RenderTarget> target = RenderTarget::create(8, 8);
    ASSERT_TRUE(target);
    // The projection is given in world units and is independent of the target's 8 x 8 pixels, so
    // the pass world must report this 16 x 16 rectangle, origin included, until end() brings back
    // that of the frame.
    target->setProjectionRect(Rect(100, 200, 16, 16));
    renderer_->beginFrame();
    target->begin(renderer_.get());
    EXPECT_EQ(renderer_->passWorld(), Rect(100, 200, 16, 16));
    target->end(renderer_.get());
    EXPECT_EQ(renderer_->passWorld(), Rect(0, 0, 64, 64));
    renderer_->endFrame();
}

// The clear at z 1 has to fall between the two quads: it wipes the red one at z 0, and the green
// one at z 2 is drawn on top of the blue it leaves. This needs the quads queued before it to be
// drawn before the callback runs.
TEST_F(GLRendererTest, CustomWorkRunsInItsPlaceAndDrawingGoesOnAfterIt) {
    renderer_->beginFrame();
    renderer_->addQuad(0, rectQuad(0, 0, 64, 64, kRed), nullptr, nullptr, {});
    renderer_->addCustom(1, [] {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBlendFunc(GL_ZERO, GL_ZERO);  // state the renderer must put back
    });
    renderer_->addQuad(2, rectQuad(0, 0, 32, 32, kGreen), nullptr, nullptr, {});
    renderer_->endFrame();
    Image f = frame();
    // If ZERO, ZERO were still the blend function, the green quad would write transparent black
    // here.
    EXPECT_TRUE(near(probe(f, 10, 10), kGreen));
    EXPECT_TRUE(near(probe(f, 50, 50), kBlue));
}

// The quad lies far beyond the 64 x 64 frame, so it is counted as culled and no draw call is
// issued for it.
TEST_F(GLRendererTest, QuadsOffScreenCostNoDrawCall) {
    renderer_->beginFrame();
    renderer_->addQuad(0, rectQuad(9000, 9500, 64, 64, kRed), nullptr, nullptr, {});
    renderer_->endFrame();
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 0u);
    EXPECT_EQ(renderer_->lastFrameStats().culledQuads, 1u);
}

TEST_F(GLRendererTest, MoreQuadsThanSixteenBitIndicesReachAreAllDrawn) {
    // 20000 one-pixel quads of one texture: two segments of the vertex buffer (fill culling
    // off: later quads cover earlier ones, and every quad is to be drawn here).
    renderer_->setFillCulling(false);
    renderer_->beginFrame();
    for (int i = 0; i < 20000; ++i) {
        // The quads sweep the 64 x 64 frame pixel by pixel, row after row, starting again every
        // 4096 quads.
        int p = i % 4096;
        // A 16-bit index reaches 65536 vertices, which is 16384 quads of four. The colour changes
        // at exactly that quad, so green shows only if the second segment is drawn with its own
        // vertices. Those first 16384 quads are four full sweeps in red, and the remaining 3616
        // repaint the start of the frame.
        Color4B c = i < 16384 ? kRed : kGreen;
        renderer_->addQuad(0, rectQuad(p % 64, p / 64, 1, 1, c), nullptr, nullptr, {});
    }
    renderer_->endFrame();
    EXPECT_EQ(renderer_->lastFrameStats().quads, 20000u);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 2u);
    Image f = frame();
    // Quads 16384..19999 cover pixels 0..3615 last, in green; the rest stay red.
    EXPECT_TRUE(near(probe(f, 0, 0), kGreen));
    EXPECT_TRUE(near(probe(f, 3615 % 64, 3615 / 64), kGreen));
    EXPECT_TRUE(near(probe(f, 3616 % 64, 3616 / 64), kRed));
}

// The second frame repeats the first exactly and the third moves the quad to the right half.
// Vertices left over from an earlier frame would show up in the third pass, where green is
// expected at x 48 and black at x 16.
TEST_F(GLRendererTest, RepeatedAndChangedFramesBothDrawTheirOwnVertices) {
    for (float x : {0.0f, 0.0f, 32.0f}) {
        renderer_->beginFrame();
        renderer_->addQuad(0, rectQuad(x, 0, 32, 64, kGreen), nullptr, nullptr, {});
        renderer_->endFrame();
        Image f = frame();
        EXPECT_TRUE(near(probe(f, static_cast<int>(x) + 16, 30), kGreen)) << x;
        EXPECT_TRUE(near(probe(f, 48 - static_cast<int>(x), 30), kBlack)) << x;
    }
}

TEST_F(GLRendererTest, TargetDrawnFromCustomWorkDoesNotDisturbTheFramesVertices) {
    RefPtr<RenderTarget> target = RenderTarget::create(8, 8);
    renderer_->beginFrame();
    renderer_->addQuad(0, rectQuad(0, 0, 16, 16, kRed), nullptr, nullptr, {});
    // The callback runs while the frame's queue is being played, when the green quad below has
    // been submitted but not yet drawn. The nested pass queues and draws quads of its own, and the
    // outer pass must then carry on with its own vertices. The captures are by reference, so
    // target has to live until endFrame() returns.
    renderer_->addCustom(0, [&] {
        target->beginWithClear(renderer_.get(), 0, 0, 0, 0);
        renderer_->addQuad(0, rectQuad(0, 0, 8, 8, kBlue), nullptr, nullptr, {});
        renderer_->addQuad(0, rectQuad(2, 2, 4, 4, kBlue), nullptr, nullptr, {});
        target->end(renderer_.get());
    });
    renderer_->addQuad(0, rectQuad(48, 48, 16, 16, kGreen), nullptr, nullptr, {});
    renderer_->endFrame();
    Image f = frame();
    EXPECT_TRUE(near(probe(f, 8, 8), kRed));
    EXPECT_TRUE(near(probe(f, 56, 56), kGreen));
    EXPECT_TRUE(near(probe(f, 30, 30), kBlack));
    auto inside = target->readPixels();
    ASSERT_TRUE(inside.has_value());
    EXPECT_TRUE(near(inside->pixel(4, 4), kBlue));
}

// A program without MVP whose colour comes from a uniform set by a callback, as the hue
// sprite's is.
constexpr const char* kTintFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform mat3 u_matrix;
uniform float u_alpha;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(u_matrix * texel.rgb, texel.a * u_alpha);
}
)";

// The states share one program but carry different uniform values, so their quads cannot share a
// draw call: three states and the quad without one make four calls.
TEST_F(GLRendererTest, UniformCallbacksOfProgramStatesChangeTheOutput) {
    RefPtr<GLProgram> program =
        GLProgram::createWithSources(shaders::kPositionTextureColorNoMvpVert, kTintFrag);
    ASSERT_TRUE(program);
    EXPECT_FALSE(program->usesMvp());
    // Column-major: identity, and the permutation red -> green -> blue -> red.
    static const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The first column is (0, 1, 0), so the matrix turns red (1, 0, 0) into green.
    static const float rotate[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    // The callback keeps only the pointer, not the nine floats, and reads them when the quad is
    // drawn. Whatever matrix is passed must therefore outlive the frame, which the static arrays
    // do.
    auto upload = [](const float* m) {
        return [m](GLProgram*, int location) { glUniformMatrix3fv(location, 1, GL_FALSE, m); };
    };
    RefPtr<ProgramState> plain = ProgramState::create(program.get());
    plain->setUniformCallback("u_matrix", upload(identity));
    plain->setUniformFloat("u_alpha", 1.0f);
    RefPtr<ProgramState> shifted = ProgramState::create(program.get());
    shifted->setUniformCallback("u_matrix", upload(rotate));
    shifted->setUniformFloat("u_alpha", 1.0f);
    int calls = 0;
    RefPtr<ProgramState> faded = ProgramState::create(program.get());
    faded->setUniformCallback("u_matrix", [&](GLProgram* p, int location) {
        ++calls;
        EXPECT_EQ(p, program.get());
        EXPECT_GE(location, 0);
        glUniformMatrix3fv(location, 1, GL_FALSE, identity);
    });
    // The shader scales only alpha, so red stays at 255 instead of dropping to 128. Over opaque
    // black, alpha becomes 128 + 127 = 255.
    faded->setUniformFloat("u_alpha", 0.5f);

    RefPtr<Texture2D> red = Texture2D::createWithImage(Image(1, 1, kRed));
    renderer_->beginFrame();
    renderer_->addQuad(0, rectQuad(0, 0, 32, 32), red.get(), plain.get(), {});
    renderer_->addQuad(0, rectQuad(32, 0, 32, 32), red.get(), shifted.get(), {});
    renderer_->addQuad(0, rectQuad(0, 32, 32, 32), red.get(), faded.get(), {});
    renderer_->addQuad(0, rectQuad(32, 32, 32, 32), red.get(), nullptr, {});
    renderer_->endFrame();
    Image f = frame();
    EXPECT_TRUE(near(probe(f, 16, 16), kRed));
    EXPECT_TRUE(near(probe(f, 48, 16), kGreen));
    // Not premultiplied by the shader here: (255, 0, 0) at alpha 0.5 over black.
    EXPECT_TRUE(near(probe(f, 16, 48), {255, 0, 0, 255}, 2)) << "ONE, 1-a over black";
    EXPECT_TRUE(near(probe(f, 48, 48), kRed));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 4u);
    // The quads of the program without MVP landed where the world said (clip-space path).
    EXPECT_TRUE(near(probe(f, 31, 1), kRed));
    // These two probes sit on either side of the edge at x = 32, which is 2 * 32/64 - 1 = 0 in
    // clip space. With no matrix in the shader, the positions must already be converted when they
    // reach it.
    EXPECT_TRUE(near(probe(f, 33, 1), kGreen));
}

TEST_F(GLRendererTest, ProgramsThatDoNotCompileAreRefusedWithALog) {
    std::vector<std::string> lines;
    // The sink refers to the local vector, so it has to be removed before the test returns. That
    // is done before the first ASSERT, which could leave the function early.
    Log::setSink([&](LogLevel, const std::string&, const std::string& m) { lines.push_back(m); });
    GLProgram* bad = GLProgram::createWithSources(shaders::kPositionTextureColorVert,
                                                  "void main() { gl_FragColor = nonsense; }");
    Log::setSink({});
    EXPECT_EQ(bad, nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("fragment shader does not compile"), std::string::npos);
}

TEST_F(GLRendererTest, BuiltInProgramsComeFromTheCacheByName) {
    GLProgram* a = ProgramCache::instance().getProgram(ProgramCache::kPositionTextureColor);
    GLProgram* b = ProgramCache::instance().getProgram(ProgramCache::kPositionTextureColorNoMvp);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->usesMvp());
    EXPECT_FALSE(b->usesMvp());
    EXPECT_EQ(ProgramCache::instance().getProgram("hue_program"), nullptr);
    // The cache is a shared instance, so the extra name is removed again further down to keep it
    // from reaching other tests. The built-in name still leads to the same program.
    ProgramCache::instance().addProgram(b, "hue_program");
    EXPECT_EQ(ProgramCache::instance().getProgram("hue_program"), b);
    ProgramCache::instance().removeProgram("hue_program");
    EXPECT_GE(a->getUniformLocation(GLProgram::kUniformMVPMatrix), 0);
    // As in GL, -1 stands for a uniform the program does not have.
    EXPECT_EQ(a->getUniformLocation("u_nothing"), -1);
}

TEST_F(GLRendererTest, WarmingUpLeavesTheFrameItsStatsAndTheNextFrameAsTheyWere) {
    auto drawFrame = [&] {
        renderer_->beginFrame();
        renderer_->addQuad(0, rectQuad(0, 0, 64, 64, kRed), nullptr, nullptr, {});
        renderer_->addQuad(1, rectQuad(8, 8, 16, 16, premul(0, 255, 0, 128)), nullptr, nullptr,
                           BlendFunc::ALPHA_PREMULTIPLIED);
        renderer_->endFrame();
    };
    drawFrame();
    const Image before = frame();
    // Taken as a copy, so that the comparison after warmUp() is against the old numbers and not
    // against whatever the renderer holds by then.
    const GLRenderer::Stats stats = renderer_->lastFrameStats();
    renderer_->warmUp();
    EXPECT_EQ(frame().pixels, before.pixels);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, stats.drawCalls);
    EXPECT_EQ(renderer_->lastFrameStats().quads, stats.quads);
    // Drawing the same frame again shows that warming up left no state behind that alters later
    // drawing. The pixels are compared exactly, without the tolerance the probes allow.
    drawFrame();
    EXPECT_EQ(frame().pixels, before.pixels);
}

}  // namespace
}  // namespace ve
