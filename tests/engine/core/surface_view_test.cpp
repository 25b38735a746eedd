// The drawing views (headless and window): the director installs their renderer and takes it
// out with the view, and the design resolution is stretched over the whole frame (exact fit).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Director.h"
#include "engine/core/HeadlessGLView.h"
#include "engine/core/Scene.h"
#include "engine/core/SurfaceGLView.h"
#include "engine/scene/LayerColor.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/support/Harness.h"

namespace ve {
namespace {

using test::near;

TEST(SurfaceGLView, TheDirectorDrawsWithTheViewsRendererUntilTheViewIsReplaced) {
    test::Harness h;
    Director* director = Director::getInstance();
    ASSERT_EQ(director->getRenderer(), nullptr);
    SurfaceGLView* view = SurfaceGLView::createHeadless("drawing", Size(64, 128));
    if (!view->isOpenGLReady())
        GTEST_SKIP() << "no headless GL context here";
    director->setOpenGLView(view);
    EXPECT_EQ(director->getRenderer(), view->getRenderer());

    // Design 32 x 64 over a 64 x 128 frame: a design quarter is a frame quarter.
    view->setDesignResolutionSize(32, 64, ResolutionPolicy::EXACT_FIT);
    Scene* scene = Scene::create();
    LayerColor* corner = LayerColor::create(Color4B(0, 255, 0, 255), 16, 32);
    scene->addChild(corner);
    director->runWithScene(scene);
    h.frames(1);
    std::optional<Image> frame = view->readFrame();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width, 64);
    EXPECT_TRUE(near(test::probe(*frame, 30, 62), {0, 255, 0, 255}));
    EXPECT_TRUE(near(test::probe(*frame, 34, 62), {0, 0, 0, 255}));
    EXPECT_TRUE(near(test::probe(*frame, 30, 66), {0, 0, 0, 255}));

    // A view without its own renderer takes the view's renderer out with it.
    director->setOpenGLView(HeadlessGLView::create("plain", Size(64, 128)));
    EXPECT_EQ(director->getRenderer(), nullptr);
    h.frames(1);  // drawing off: nothing to draw with, nothing dangling
}

TEST(SurfaceGLView, ARendererGivenSeparatelyStaysWithAViewThatHasNone) {
    test::Harness h;
    Director* director = Director::getInstance();
    SurfaceGLView* drawing = SurfaceGLView::createHeadless("drawing", Size(16, 16));
    if (!drawing->isOpenGLReady())
        GTEST_SKIP() << "no headless GL context here";
    drawing->retain();
    director->setRenderer(drawing->getRenderer());  // the runner's way
    director->setOpenGLView(HeadlessGLView::create("plain", Size(16, 16)));
    EXPECT_EQ(director->getRenderer(), drawing->getRenderer());
    director->setRenderer(nullptr);
    drawing->release();
}

TEST(SurfaceGLView, AWindowViewDrawsIntoItsDrawable) {
    // SDL's offscreen video driver gives a window GL context without a display.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    test::Harness h;
    SurfaceGLView* view = SurfaceGLView::createWindow("window", Size(64, 128), false);
    if (!view)
        GTEST_SKIP() << "no window GL context here";
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    ASSERT_NE(director->getRenderer(), nullptr);
    EXPECT_EQ(view->getFrameSize(), Size(64, 128));
    view->setDesignResolutionSize(32, 64, ResolutionPolicy::EXACT_FIT);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 16, 32));
    director->runWithScene(scene);
    h.frames(1);
    std::optional<Image> frame = view->readFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(near(test::probe(*frame, 30, 62), {0, 0, 255, 255}));
    EXPECT_TRUE(near(test::probe(*frame, 34, 62), {0, 0, 0, 255}));
    view->pollEvents();
    EXPECT_FALSE(view->windowShouldClose());
}

}  // namespace
}  // namespace ve
