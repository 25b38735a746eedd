// Uniform values a program holds are not sent again: the bookkeeping itself, and on a headless
// 64 x 64 frame that the pixels still follow every change of value, of pass (each with its own
// matrix) and of GL work done behind the renderer's back.
#include <gtest/gtest.h>

#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ProgramState.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace ve {
namespace {

using test::near;
using test::probe;
using test::rectQuad;

constexpr const char* kScaleFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alpha;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * u_alpha;
}
)";

class HeldUniformsTest : public test::GLTest {
protected:
    void SetUp() override {
        test::GLTest::SetUp();
        if (IsSkipped())
            return;
        program_ = GLProgram::createWithSources(shaders::kPositionTextureColorVert, kScaleFrag);
        ASSERT_TRUE(program_);
        white_ = Texture2D::createWithImage(Image(1, 1, {255, 255, 255, 255}));
        half_ = ProgramState::create(program_.get());
        half_->setUniformFloat("u_alpha", 0.5f);
        full_ = ProgramState::create(program_.get());
        full_->setUniformFloat("u_alpha", 1.0f);
    }
    void TearDown() override {
        half_.reset();
        full_.reset();
        white_.reset();
        program_.reset();
        test::GLTest::TearDown();
    }
    void drawFrame(ProgramState* left, ProgramState* right) {
        renderer_->beginFrame();
        renderer_->addQuad(0, rectQuad(0, 0, 32, 64), white_.get(), left, {});
        renderer_->addQuad(0, rectQuad(32, 0, 32, 64), white_.get(), right, {});
        renderer_->endFrame();
    }
    RefPtr<GLProgram> program_;
    RefPtr<Texture2D> white_;
    RefPtr<ProgramState> half_, full_;
};

TEST_F(HeldUniformsTest, OnlyValuesTheProgramDoesNotHoldNeedUploading) {
    int location = program_->getUniformLocation("u_alpha");
    ASSERT_GE(location, 0);
    float a = 0.25f, b = 0.75f;
    GLProgram::forgetHeldUniforms();
    EXPECT_TRUE(program_->uniformNeedsUpload(location, &a, sizeof a));
    EXPECT_FALSE(program_->uniformNeedsUpload(location, &a, sizeof a));
    EXPECT_TRUE(program_->uniformNeedsUpload(location, &b, sizeof b));
    EXPECT_TRUE(program_->uniformNeedsUpload(location, &a, sizeof a));
    // Another location, or another program, holds its own.
    RefPtr<GLProgram> other =
        GLProgram::createWithSources(shaders::kPositionTextureColorVert, kScaleFrag);
    EXPECT_TRUE(other->uniformNeedsUpload(location, &a, sizeof a));
    EXPECT_TRUE(program_->uniformNeedsUpload(location + 1, &a, sizeof a));
    EXPECT_FALSE(program_->uniformNeedsUpload(location, &a, sizeof a));
    GLProgram::forgetHeldUniforms();
    EXPECT_TRUE(program_->uniformNeedsUpload(location, &a, sizeof a));
    // Nothing is known of a missing uniform, or of one too large to remember.
    EXPECT_TRUE(program_->uniformNeedsUpload(-1, &a, sizeof a));
    EXPECT_TRUE(program_->uniformNeedsUpload(-1, &a, sizeof a));
    float big[20] = {};
    EXPECT_TRUE(program_->uniformNeedsUpload(location, big, sizeof big));
    EXPECT_TRUE(program_->uniformNeedsUpload(location, big, sizeof big));
}

TEST_F(HeldUniformsTest, PixelsFollowEveryChangeOfValueFromFrameToFrame) {
    const Color4B white{255, 255, 255, 255};
    drawFrame(half_.get(), full_.get());
    Image f = frame();
    EXPECT_TRUE(near(probe(f, 10, 10), {128, 128, 128, 255}));  // over the black clear
    EXPECT_TRUE(near(probe(f, 50, 10), white));
    // The same states swapped, then one value changed between frames.
    drawFrame(full_.get(), half_.get());
    f = frame();
    EXPECT_TRUE(near(probe(f, 10, 10), white));
    EXPECT_TRUE(near(probe(f, 50, 10), {128, 128, 128, 255}));
    half_->setUniformFloat("u_alpha", 0.0f);
    drawFrame(half_.get(), half_.get());
    f = frame();
    EXPECT_TRUE(near(probe(f, 10, 10), {0, 0, 0, 255}));
    EXPECT_TRUE(near(probe(f, 50, 10), {0, 0, 0, 255}));
}

TEST_F(HeldUniformsTest, WorkBehindTheRenderersBackIsForgottenWithInvalidateState) {
    drawFrame(half_.get(), half_.get());
    // Someone else sets the uniform directly, then says so.
    glUseProgram(program_->getName());
    glUniform1f(program_->getUniformLocation("u_alpha"), 1.0f);
    renderer_->invalidateState();
    drawFrame(half_.get(), half_.get());
    EXPECT_TRUE(near(probe(frame(), 10, 10), {128, 128, 128, 255}));
}

TEST_F(HeldUniformsTest, CustomWorkThatSetsUniformsIsFollowedByTheRightValues) {
    renderer_->beginFrame();
    renderer_->addQuad(0, rectQuad(0, 0, 32, 64), white_.get(), half_.get(), {});
    renderer_->addCustom(0, [this] {
        glUseProgram(program_->getName());
        glUniform1f(program_->getUniformLocation("u_alpha"), 1.0f);
    });
    renderer_->addQuad(0, rectQuad(32, 0, 32, 64), white_.get(), half_.get(), {});
    renderer_->endFrame();
    Image f = frame();
    EXPECT_TRUE(near(probe(f, 10, 10), {128, 128, 128, 255}));
    EXPECT_TRUE(near(probe(f, 50, 10), {128, 128, 128, 255}));
}

TEST_F(HeldUniformsTest, EachPassDrawsWithItsOwnMatrix) {
    // A target whose world is the frame's top-right quarter, drawn between two frames.
    RefPtr<RenderTarget> target = RenderTarget::create(16, 16);
    ASSERT_TRUE(target);
    target->setProjectionRect(Rect(32, 32, 32, 32));
    drawFrame(nullptr, nullptr);
    target->beginWithClear(renderer_.get(), 0, 0, 0, 0);
    renderer_->addQuad(0, rectQuad(48, 48, 16, 16), white_.get(), nullptr, {});
    target->end(renderer_.get());
    renderer_->beginFrame();
    renderer_->addQuad(0, rectQuad(0, 0, 16, 16), white_.get(), nullptr, {});
    renderer_->endFrame();
    Image f = frame();
    EXPECT_TRUE(near(probe(f, 8, 8), {255, 255, 255, 255}));
    EXPECT_TRUE(near(probe(f, 40, 40), {0, 0, 0, 255}));
    auto inside = target->readPixels();
    ASSERT_TRUE(inside.has_value());
    // The quad fills the target's top-right quarter (world 48..64 of 32..64).
    EXPECT_TRUE(near(inside->pixel(12, 3), {255, 255, 255, 255}));
    EXPECT_TRUE(near(inside->pixel(3, 12), {0, 0, 0, 0}));
}

}  // namespace
}  // namespace ve
