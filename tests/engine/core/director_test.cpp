// Director: scene replacement (latest request wins, the hook), the fade transition and its
// input block, the order of a frame, stopped animation, the game-thread queue, the view and
// window size, end and reset.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/GLView.h"
#include "engine/core/HeadlessGLView.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "tests/support/Harness.h"
#include "tests/support/TestImages.h"

namespace ve {
namespace {

using test::Harness;

// Scenes, a renderer and a reference-counted object append words to one shared string, so a test
// can compare the order of a whole frame with a single literal. The fixture points this global at
// its log before the test and clears it after the harness has torn the director down. Tests
// request a scene change, run a known number of frames and then check the running scene, the trace
// and the count of living scenes. Because new scenes are autoreleased, several tests run a frame
// first so that the creation reference is gone before destruction is observed.
std::string* gTrace = nullptr;

// Does nothing while no log is attached, so a scene that dies outside a test's span writes
// nowhere.
void trace(const std::string& s) {
    if (gTrace)
        *gTrace += s + " ";
}

// A scene that reports its life cycle into the trace under its name.
struct TracedScene : Scene {
    // Counts constructed minus destroyed scenes, which shows a leaked or prematurely freed scene
    // even when the trace is not compared.
    static int alive;
    TracedScene() { ++alive; }
    ~TracedScene() override {
        --alive;
        // The name is still readable here because the Scene base is destroyed only after this body
        // has run.
        trace("~" + getName());
    }
    static TracedScene* create(const std::string& name) {
        auto* s = makeAutoreleased<TracedScene>([](TracedScene& t) { return t.init(); });
        s->setName(name);
        return s;
    }
    void onEnter() override {
        // The base call comes first, so the word appears once the scene has entered; onExit keeps
        // the same order.
        Scene::onEnter();
        trace("enter" + getName());
    }
    void onExit() override {
        Scene::onExit();
        trace("exit" + getName());
    }
};
int TracedScene::alive = 0;

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        gTrace = &log;
        // A static outlives each test, so the count starts again from zero.
        TracedScene::alive = 0;
        director = Director::getInstance();
    }
    void TearDown() override {
        // Teardown destroys the remaining scenes, and these still write to the log, so gTrace is
        // cleared only afterwards. It must be cleared here at the latest: log is declared after h
        // and is therefore destroyed before it.
        h.teardown();
        gTrace = nullptr;
    }
    Harness h;
    Director* director = nullptr;
    std::string log;
};

TEST_F(DirectorTest, RunWithSceneEntersAtOnceAndCallsTheHookWithNoOutgoingScene) {
    std::vector<std::pair<Scene*, Scene*>> hook;
    director->setReplaceSceneHook([&](Scene* out, Scene* in) { hook.emplace_back(out, in); });
    TracedScene* a = TracedScene::create("A");
    director->runWithScene(a);
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
    // No frame has run yet, so the first scene does not wait for one as a replacement does.
    EXPECT_EQ(hook, (std::vector<std::pair<Scene*, Scene*>>{{nullptr, a}}));
}

TEST_F(DirectorTest, OnlyTheLatestReplacementSinceTheLastFrameIsApplied) {
    TracedScene* a = TracedScene::create("A");
    director->runWithScene(a);
    std::vector<std::pair<Scene*, Scene*>> hook;
    // Set after A has started, so the list holds only what the replacement itself causes.
    director->setReplaceSceneHook([&](Scene* out, Scene* in) {
        hook.emplace_back(out, in);
        trace("hook");
    });
    // Lets A's creation reference go. Otherwise A would outlive its exit until the end of the
    // replacing frame, and ~A would come later in the trace.
    h.frames(1);
    log.clear();
    TracedScene* b = TracedScene::create("B");
    TracedScene* c = TracedScene::create("C");
    director->replaceScene(b);
    director->replaceScene(c);
    EXPECT_EQ(director->getRunningScene(), a) << "applied at the next frame";
    h.frames(1);
    EXPECT_EQ(director->getRunningScene(), c);
    EXPECT_EQ(hook, (std::vector<std::pair<Scene*, Scene*>>{{a, c}}));
    // The hook sees both scenes before A exits. B never enters and dies last, when the creation
    // reference it still had is dropped at the end of the frame.
    EXPECT_EQ(log, "hook exitA ~A enterC ~B ");
    EXPECT_EQ(TracedScene::alive, 1);
}

// Listens to taps on the whole scene.
void listen(Scene* scene, int& taps) {
    // Counts on began, so one press and release adds one. The counter is held by reference and
    // must outlive any touch sent to the scene.
    auto* l = EventListenerTouchAllAtOnce::create();
    l->onTouchesBegan = [&taps](const std::vector<Touch*>&, Event*) { ++taps; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
}

class FadeLength : public DirectorTest, public ::testing::WithParamInterface<float> {};

TEST_P(FadeLength, AFadeBlocksInputForItsLength) {
    const float duration = GetParam();
    // At 60 frames a second 0.5 s gives 30 frames, 0.25 s gives 15 and 1 s gives 60. The loop
    // below runs all but the last, so the frame that ends the fade is checked on its own.
    const int frames = static_cast<int>(std::lround(duration * 60));
    TracedScene* a = TracedScene::create("A");
    director->runWithScene(a);
    TracedScene* b = TracedScene::create("B");
    int tapsA = 0, tapsB = 0;
    listen(a, tapsA);
    listen(b, tapsB);
    // Proves that the listener works before the fade, so that later silence can only come from the
    // block.
    h.tap({10, 10});
    EXPECT_EQ(tapsA, 1);

    director->replaceScene(TransitionFade::create(duration, b));
    for (int f = 1; f < frames; ++f) {
        h.frames(1);
        if (f == 1) {
            // The incoming scene counts as the running one from the first frame, not the
            // transition that wraps it.
            EXPECT_EQ(director->getRunningScene(), b);
            EXPECT_TRUE(a->isRunning()) << "the outgoing scene plays on under the veil";
            EXPECT_TRUE(b->isRunning());
        }
        EXPECT_FALSE(director->getEventDispatcher()->isEnabled()) << "frame " << f;
        h.tap({10, 10});
    }
    EXPECT_EQ(tapsA + tapsB, 1) << "nothing delivered during the fade";
    EXPECT_NE(director->getRunningTransition(), nullptr);
    h.frames(1);  // the fade's last frame
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
    EXPECT_EQ(director->getRunningTransition(), nullptr);
    EXPECT_EQ(TracedScene::alive, 1) << "the outgoing scene is gone";
    h.tap({10, 10});
    EXPECT_EQ(tapsB, 1);
}

INSTANTIATE_TEST_SUITE_P(Durations, FadeLength, ::testing::Values(0.5f, 0.25f, 1.0f),
                         [](const auto& info) {
                             // A test name cannot contain a decimal point, so 0.25 becomes
                             // Lasting250ms.
                             return "Lasting" +
                                    std::to_string(static_cast<int>(info.param * 1000)) + "ms";
                         });

TEST_F(DirectorTest, FadeGoesBlackInTheFirstHalfAndCallsTheHookOnceWithTheRealScene) {
    TracedScene* a = TracedScene::create("A");
    director->runWithScene(a);
    std::vector<std::pair<Scene*, Scene*>> hook;
    director->setReplaceSceneHook([&](Scene* out, Scene* in) { hook.emplace_back(out, in); });
    TracedScene* b = TracedScene::create("B");
    auto* fade = TransitionFade::create(0.5f, b);
    director->replaceScene(fade);
    // The 0.5 s fade lasts 30 frames, so frame 15 is the midpoint, where the veil covers
    // everything.
    h.frames(15);
    ASSERT_NE(fade->getVeil(), nullptr);
    EXPECT_EQ(fade->getVeil()->getOpacity(), 255);
    EXPECT_EQ(fade->getVeil()->getColor(), Color3B::BLACK);
    // Frame 23 lies in the second half, where the veil is clearing again.
    h.frames(8);
    EXPECT_LT(fade->getVeil()->getOpacity(), 255);
    // Frame 30 ends the transition. From here the test leaves the fade pointer alone, since
    // nothing in the test keeps that object alive.
    h.frames(7);
    EXPECT_EQ(hook, (std::vector<std::pair<Scene*, Scene*>>{{a, b}}));
}

TEST_F(DirectorTest, AReplacementDuringAFadeFinishesTheFadeFirst) {
    TracedScene* a = TracedScene::create("A");
    director->runWithScene(a);
    director->replaceScene(TransitionFade::create(0.5f, TracedScene::create("B")));
    // Stops 10 frames into a 30-frame fade, while A and B are both running.
    h.frames(10);
    log.clear();
    TracedScene* c = TracedScene::create("C");
    director->replaceScene(c);
    h.frames(1);
    EXPECT_EQ(director->getRunningScene(), c);
    EXPECT_EQ(director->getRunningTransition(), nullptr);
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
    // The cut-short fade first drops A as it would have at its end. B then leaves as an ordinary
    // outgoing scene, and only after that does C enter.
    EXPECT_EQ(log, "exitA ~A exitB ~B enterC ");
}

// Marks only where drawing starts and ends; the drawing calls are empty so that the trace does not
// depend on what a scene contains.
struct TraceRenderer : Renderer {
    void beginFrame() override { trace("begin"); }
    void endFrame() override { trace("end"); }
    void addQuad(float, const Quad&, Texture2D*, ProgramState*, BlendFunc) override {}
    void pushScissor(float, const Rect&) override {}
    void popScissor(float) override {}
    void addCustom(float, std::function<void()>) override {}
};

// An autoreleased instance has no owner but the pool, so its destructor marks the moment the pool
// is drained.
struct TracedRef : Ref {
    ~TracedRef() override { trace("drain"); }
};

TEST_F(DirectorTest, AFrameRunsQueueReplacementJobsActionsDrawAndDrainInThatOrder) {
    TraceRenderer renderer;
    director->setRenderer(&renderer);
    director->runWithScene(TracedScene::create("A"));
    h.frames(1);
    TracedScene* b = TracedScene::create("B");
    // Both the job and the action are attached before B enters, and both must still run in the
    // very frame in which it does.
    b->scheduleOnce([](float) { trace("job"); }, 0, "job");
    b->runAction(CallFunc::create([] { trace("action"); }));
    director->replaceScene(b);
    // Queued after the replacement was requested, yet it runs before it: the order comes from the
    // frame's phases, not from the order of the calls.
    director->runOnGameThread([] {
        trace("queue");
        makeAutoreleased<TracedRef>([](TracedRef&) { return true; });
    });
    log.clear();
    h.frames(1);
    EXPECT_EQ(log, "queue exitA ~A enterB job action begin end drain ");
    // The renderer is a local, so the director must let go of it before it goes out of scope; the
    // fixture's teardown comes too late.
    director->setRenderer(nullptr);
}

TEST_F(DirectorTest, AJobQueuedFromAnotherThreadRunsAtTheStartOfTheNextFrame) {
    director->runWithScene(Scene::create());
    std::atomic<int> ran{0};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            director->runOnGameThread([&] { ++ran; });
    });
    // After the join all 100 jobs are queued, so the zero below shows that none ran on the worker
    // and the later 100 that none was lost.
    worker.join();
    EXPECT_EQ(ran, 0);
    h.frames(1);
    EXPECT_EQ(ran, 100);
    // The outer job runs in the next frame and queues the inner one during the drain. Holding that
    // one back a frame keeps a job that requeues itself from trapping the loop.
    director->runOnGameThread([&] { director->runOnGameThread([&] { ran = -1; }); });
    h.frames(1);
    EXPECT_EQ(ran, 100) << "queued while draining: next frame";
    h.frames(1);
    EXPECT_EQ(ran, -1);
}

TEST_F(DirectorTest, WhileStoppedOnlyTheQueueRuns) {
    TracedScene* a = TracedScene::create("A");
    director->runWithScene(a);
    int jobs = 0, queued = 0;
    a->schedule([&](float) { ++jobs; }, "tick");
    // Requested before the stop and never repeated, so the last check shows that a pending
    // replacement survives the pause.
    director->replaceScene(TracedScene::create("B"));
    director->stopAnimation();
    director->runOnGameThread([&] { ++queued; });
    h.frames(30);
    EXPECT_EQ(jobs, 0);
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(director->getRunningScene(), a) << "no replacement while stopped";
    director->startAnimation();
    h.frames(1);
    EXPECT_EQ(director->getRunningScene()->getName(), "B");
}

TEST_F(DirectorTest, WindowSizeIsTheFrameUntilADesignResolutionIsSet) {
    GLView* view = director->getOpenGLView();
    view->setFrameSize(720, 1280);
    EXPECT_EQ(director->getWinSize(), Size(720, 1280));
    view->setDesignResolutionSize(640, 1136, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(director->getWinSize(), Size(640, 1136));
    EXPECT_EQ(director->getVisibleSize(), Size(640, 1136));
    EXPECT_EQ(director->getVisibleOrigin(), Vec2::ZERO);
    EXPECT_EQ(director->getWinSizeInPixels(), Size(720, 1280));
    // EXACT_FIT scales each axis by itself: 720 / 640 = 1.125 across and 1280 / 1136, about 1.127,
    // down.
    EXPECT_FLOAT_EQ(view->getScaleX(), 720.0f / 640);
    EXPECT_FLOAT_EQ(view->getScaleY(), 1280.0f / 1136);
    // View coordinates grow downwards and design coordinates upwards, so view y 0 becomes 1136 and
    // view y 1280 becomes 0.
    Vec2 design = director->convertToGL(Vec2(0, 0));
    EXPECT_EQ(design, Vec2(0, 1136)) << "top-left of the view";
    Vec2 corner = director->convertToGL(Vec2(720, 1280));
    // Compared with a tolerance because 1280 / 1136 has no exact binary value.
    EXPECT_NEAR(corner.x, 640, 1e-3);
    EXPECT_NEAR(corner.y, 0, 1e-3);
}

TEST_F(DirectorTest, SettingsAreKeptAndResetRestoresThem) {
    director->setContentScaleFactor(1.0f);
    director->setAnimationInterval(1.0f / 30);
    director->setDisplayStats(true);
    director->runWithScene(TracedScene::create("A"));
    director->getEventDispatcher()->setEnabled(false);
    // Stays pending until the reset, so it fails the test if the mainLoop call at the end still
    // finds it.
    director->runOnGameThread([] { ADD_FAILURE() << "queued work survived the reset"; });
    director->reset();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(TracedScene::alive, 0);
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
    // Called directly, with neither view nor scene left, to show that such a frame runs through
    // and that the queue is empty.
    director->mainLoop(1.0f / 60);
}

TEST_F(DirectorTest, EndTearsTheScenesDownAtTheNextFrame) {
    director->runWithScene(TracedScene::create("A"));
    director->end();
    // The request alone changes nothing; the scene and the view are given up inside the next
    // frame.
    EXPECT_FALSE(director->isEnded());
    h.frames(1);
    EXPECT_TRUE(director->isEnded());
    EXPECT_EQ(TracedScene::alive, 0);
    EXPECT_EQ(director->getOpenGLView(), nullptr);
}

// A replaced scene's textures leave the cache once the scene is gone, directly or after its
// fade; textures something else still holds stay.
TEST_F(DirectorTest, TexturesOnlyALeftSceneUsedLeaveTheCacheOnceItIsGone) {
    test::TempAssetDir assets;
    for (const char* name : {"a.png", "b.png", "kept.png"})
        ASSERT_TRUE(assets.addPng(name, 8, 4));
    auto file = [&](const char* name) { return assets.path() + "/" + name; };
    TextureCache& cache = TextureCache::instance();
    // The lookup does not load the file, so a null result really means that the texture has left
    // the cache.
    auto cached = [&](const char* name) { return cache.getTextureForKey(file(name)) != nullptr; };
    auto sceneWith = [&](std::initializer_list<const char*> images) {
        TracedScene* scene = TracedScene::create("S");
        for (const char* image : images)
            scene->addChild(Sprite::create(file(image)));
        return scene;
    };
    // Plays the part of an owner outside any scene; without it kept.png would leave together with
    // the first scene.
    RefPtr<Texture2D> held(cache.addImage(file("kept.png")));
    director->runWithScene(sceneWith({"a.png", "kept.png"}));
    h.frames(1);
    // Two 8 x 4 images at 4 bytes a pixel make 256 bytes. b.png is not counted, because its sprite
    // does not exist yet.
    EXPECT_EQ(cache.bytesHeld(), 2u * 8 * 4 * 4);

    director->replaceScene(TransitionFade::create(0.5f, sceneWith({"b.png"})));
    h.frames(2);
    EXPECT_TRUE(cached("a.png")) << "the fade still draws the outgoing scene";
    // With the two frames already run, 0.6 s takes the 0.5 s fade past its end.
    h.advance(0.6f);
    EXPECT_FALSE(cached("a.png"));
    EXPECT_TRUE(cached("b.png"));
    EXPECT_TRUE(cached("kept.png")) << "held outside any scene";

    director->replaceScene(sceneWith({}));
    h.frames(1);
    EXPECT_FALSE(cached("b.png"));
    // Only kept.png remains, at 8 x 4 x 4 = 128 bytes.
    EXPECT_EQ(cache.bytesHeld(), 8u * 4 * 4);
}

}  // namespace
}  // namespace ve
