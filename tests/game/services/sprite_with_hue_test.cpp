// The hue sprite's node side: creation variants, the shared program, its own uniforms and the
// colour matrix following the hue and the displayed opacity.
#include <gtest/gtest.h>

#include <numbers>

#include "engine/core/Node.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SpriteFrame.h"
#include "game/services/SpriteWithHue.h"
#include "tests/support/Harness.h"
#include "tests/support/TestImages.h"

namespace {

class SpriteWithHueTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test starts without the shared program, so its first sprite has to build and
        // register it again.
        ve::ProgramCache::instance().removeProgram(SpriteWithHue::kProgramName);
        image_ = harness_.writablePath() + "tint.png";
        ASSERT_TRUE(ve::test::writeTestPng(image_, 40, 30, ve::Color4B(255, 0, 0, 255)));
    }

    // At hue zero the colour matrix is the identity times the opacity: `alpha` on the diagonal and
    // 0 elsewhere. With opacity 128 the diagonal is about 0.502.
    static void expectScaledIdentity(const SpriteWithHue* s, float alpha) {
        const HueMat3& M = s->getColorMatrix();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(M[r][c], r == c ? alpha : 0.0f, 1e-6f);
    }

    // Returns -1 when the uniform was never set. No opacity gives that value, so the comparison
    // fails instead of a null pointer being read.
    static float uAlpha(const SpriteWithHue* s) {
        const float* v = s->getHueProgramState()->getUniformFloats("u_alpha");
        return v ? *v : -1.0f;
    }

    ve::test::Harness harness_;
    std::string image_;
};

TEST_F(SpriteWithHueTest, StartsAtHueZeroWithTheSharedProgram) {
    SpriteWithHue* a = SpriteWithHue::create(image_);
    SpriteWithHue* b = SpriteWithHue::create(image_);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getHue(), 0.0f);
    EXPECT_EQ(a->getContentSize(), ve::Size(40, 30));
    ve::GLProgram* program = ve::ProgramCache::instance().getProgram(SpriteWithHue::kProgramName);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(a->getHueProgramState()->getProgram(), program);
    EXPECT_EQ(b->getHueProgramState()->getProgram(), program);
    // One program but separate states: the uniforms live in the state, so a sprite can change its
    // hue without recolouring the others.
    EXPECT_NE(a->getHueProgramState(), b->getHueProgramState());
    EXPECT_NE(program->fragmentSource().find("u_hue"), std::string::npos);
    EXPECT_NE(program->fragmentSource().find("mediump"), std::string::npos);
    expectScaledIdentity(a, 1.0f);
    EXPECT_FLOAT_EQ(uAlpha(a), 1.0f);
}

TEST_F(SpriteWithHueTest, OpacityScalesMatrixAndAlpha) {
    SpriteWithHue* s = SpriteWithHue::create(image_);
    ASSERT_TRUE(s);
    s->setOpacity(128);
    expectScaledIdentity(s, 128.0f / 255);
    EXPECT_FLOAT_EQ(uAlpha(s), 128.0f / 255);
    EXPECT_FLOAT_EQ(s->getAlpha(), 128.0f / 255);
}

TEST_F(SpriteWithHueTest, InheritedOpacityCounts) {
    ve::Node* parent = ve::Node::create();
    // Cascading is switched on so that the parent's opacity reaches the child, whose own opacity
    // is never touched here. 51 / 255 = 0.2 must then show in the alpha, the matrix and the
    // uniform alike.
    parent->setCascadeOpacityEnabled(true);
    SpriteWithHue* s = SpriteWithHue::create(image_);
    parent->addChild(s);
    parent->setOpacity(51);
    EXPECT_FLOAT_EQ(s->getAlpha(), 51.0f / 255);
    expectScaledIdentity(s, 51.0f / 255);
    EXPECT_FLOAT_EQ(uAlpha(s), 51.0f / 255);
}

TEST_F(SpriteWithHueTest, HueSurvivesAnOpacityChange) {
    SpriteWithHue* s = SpriteWithHue::create(image_);
    s->setHue(2 * std::numbers::pi_v<float> / 3);
    // Setting full opacity first must not put the matrix back to hue zero; the change to 102 then
    // has to scale the rotated matrix.
    s->setOpacity(255);
    s->setOpacity(102);
    const HueMat3& M = s->getColorMatrix();
    const float k = 102.0f / 255;
    // A third of a turn only permutes the channels, so the matrix has a single non-zero entry in
    // each row, at [0][1], [1][2] and [2][0]. Each is scaled by 102 / 255 = 0.4, and the diagonal
    // is empty.
    EXPECT_NEAR(M[0][1], k, 1e-6f);
    EXPECT_NEAR(M[1][2], k, 1e-6f);
    EXPECT_NEAR(M[2][0], k, 1e-6f);
    EXPECT_NEAR(M[0][0], 0, 1e-6f);
}

TEST_F(SpriteWithHueTest, CreationVariants) {
    // A null frame must give a null sprite, not a crash or an empty sprite.
    EXPECT_EQ(SpriteWithHue::createWithSpriteFrame(nullptr), nullptr);

    ve::Texture2D* texture = ve::Texture2D::createWithSize(12, 20);
    SpriteWithHue* whole = SpriteWithHue::createWithTexture(texture);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->getContentSize(), ve::Size(12, 20));
    EXPECT_EQ(whole->getTextureRect(), ve::Rect(0, 0, 12, 20));

    SpriteWithHue* part = SpriteWithHue::createWithTexture(texture, ve::Rect(2, 3, 5, 6), true);
    ASSERT_TRUE(part);
    // The rotated flag does not swap the sides: the content size stays 5 by 6, as in the
    // rectangle.
    EXPECT_EQ(part->getContentSize(), ve::Size(5, 6));
    EXPECT_TRUE(part->isTextureRectRotated());

    SpriteWithHue* rect = SpriteWithHue::create(image_, ve::Rect(0, 0, 10, 8));
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->getContentSize(), ve::Size(10, 8));

    ve::SpriteFrame* frame = ve::SpriteFrame::create(image_, ve::Rect(4, 4, 16, 16));
    SpriteWithHue* framed = SpriteWithHue::createWithSpriteFrame(frame);
    ASSERT_TRUE(framed);
    EXPECT_TRUE(framed->isFrameDisplayed(frame));
    // Creation from a frame must set up the hue state as well, not just the picture.
    EXPECT_NE(framed->getHueProgramState(), nullptr);
}

}  // namespace
