// The game harness itself: what it sees of a frame, of the phone side and of asset names.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/game/GameHarness.h"

namespace {

using vp::test::GameHarness;

// A node that fills its content rectangle with blue (the test does not wait for the engine's
// own nodes to draw).
class BlueFill : public ve::Node {
public:
    VE_CREATE_FUNC(BlueFill)
    void draw(ve::Renderer* renderer, const ve::AffineTransform& toWorld, uint32_t) override {
        auto corner = [&](float x, float y) {
            ve::Vec2 p = toWorld.apply({x, y});
            ve::Vertex v;
            v.x = p.x, v.y = p.y;
            v.r = 0, v.g = 0, v.b = 255, v.a = 255;
            return v;
        };
        const ve::Size size = getContentSize();
        renderer->addQuad(getGlobalZOrder(),
                          {corner(0, 0), corner(size.width, 0), corner(0, size.height),
                           corner(size.width, size.height)},
                          nullptr, nullptr, ve::BlendFunc::ALPHA_PREMULTIPLIED);
    }
};

TEST(GameHarness, ReadsBackADrawnFrame) {
    GameHarness h;
    ASSERT_TRUE(h.launch());
    if (!h.enableDrawing())
        GTEST_SKIP() << "no headless GL context on this machine";
    ve::Scene* scene = ve::Scene::create();
    BlueFill* fill = BlueFill::create();
    fill->setContentSize({100, 100});
    fill->setPosition(300, 500);  // covers (300..400, 500..600) of the design space
    scene->addChild(fill);
    ve::Director::getInstance()->replaceScene(scene);
    h.frames(2);
    std::optional<ve::Image> frame = h.readFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 640);
    EXPECT_EQ(frame->height, 1136);
    // Rows run from the top: design y 550 is row 1135 - 550.
    EXPECT_EQ(frame->pixel(350, 1135 - 550), ve::Color4B(0, 0, 255, 255));
    EXPECT_EQ(frame->pixel(250, 1135 - 550), ve::Color4B(0, 0, 0, 255));
}

TEST(GameHarness, ReportsImagesTheArtSetLacks) {
    GameHarness h;
    ASSERT_TRUE(h.launch());
    h.allowMissingAssets(true);
    ve::Scene* scene = ve::Scene::create();
    scene->addChild(ve::Sprite::create("Default1.png"));
    ve::Director::getInstance()->replaceScene(scene);
    h.frames(1);
    EXPECT_TRUE(h.unknownAssets().empty());

    // A name outside the manifest fails the test that asks for it; here it is expected.
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        h.expectKnownAsset("no_such_picture.png");
        h.expectKnownAsset("no_such_picture.png");
    }
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(h.unknownAssets().count("no_such_picture.png"), 1u);
}

}  // namespace
