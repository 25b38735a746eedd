// The headless harness as scene tests use it: boot an application, act as a player at design
// points, find what is on stage, and fail on missing assets unless told otherwise.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/actions/ActionInterval.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"
#include "tests/support/TestImages.h"

namespace ve {
namespace {

namespace fs = std::filesystem;
using test::Harness;

// A one-button game: a tap on the button counts and grows it; the back key counts.
class ButtonApp : public Application {
public:
    int taps = 0, backs = 0;
    Sprite* button = nullptr;

    void initGLContextAttrs() override { GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8}); }

    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        // The fixture's frame is 320 by 568, half of this on both axes, so exact fit scales by 0.5
        // without distortion.
        director->getOpenGLView()->setDesignResolutionSize(640, 1136, ResolutionPolicy::EXACT_FIT);
        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        scene->addChild(layer);
        button = Sprite::create("ui/play.png");
        button->setPosition(320, 200);
        button->setTag(5);
        button->setName("play");
        layer->addChild(button, 10);
        auto* touches = EventListenerTouchAllAtOnce::create();
        // The button is a child of the layer and getBoundingBox gives its box in the parent's
        // space, so the touch is converted to the layer's space before the two are compared.
        touches->onTouchesBegan = [this, layer](const std::vector<Touch*>& t, Event*) {
            Vec2 p = layer->convertTouchToNodeSpace(t[0]);
            if (!button->getBoundingBox().containsPoint(p))
                return;
            ++taps;
            // Scales to 2 and not by 2, so a second tap still ends at 2 and not at 4.
            button->runAction(ScaleTo::create(0.5f, 2));
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, layer);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) {
            if (code == EventKeyboard::KeyCode::KEY_BACK)
                ++backs;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
        director->runWithScene(scene);
        return true;
    }
};

class HarnessTest : public ::testing::Test {
protected:
    // Static because it runs while the fixture's members are still being built, as the argument of
    // h. The picture is written before the harness starts, so a later load of ui/play.png finds
    // it.
    static Harness::Options options(test::TempAssetDir& assets) {
        assets.addPng("ui/play.png", 200, 80);
        Harness::Options o;
        o.assetDir = assets.path();
        o.frameSize = Size(320, 568);  // a half-size screen: design points still land
        o.seed = 99;
        return o;
    }
    // Must stay declared before h: members are built in this order, and h's initializer writes
    // into this folder. It is also destroyed after h.
    test::TempAssetDir assets;
    Harness h{options(assets)};
};

TEST_F(HarnessTest, PlaysTheGameAsAPlayerWould) {
    ButtonApp* app = h.boot<ButtonApp>();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(GLView::getGLContextAttrs().depth, 24);
    Sprite* button = h.findImage("ui/play.png");
    ASSERT_EQ(button, app->button);
    EXPECT_EQ(h.findByTag(5), button);
    EXPECT_EQ(h.findByName("play"), button);
    EXPECT_EQ(h.findAll<Sprite>().size(), 1u);
    EXPECT_EQ(h.find<Layer>(), button->getParent());
    EXPECT_EQ(Harness::worldBox(button), Rect(220, 160, 200, 80));
    EXPECT_TRUE(Harness::isShown(button));

    // The button's box spans x 220 to 420 and y 160 to 240, so this point misses it.
    h.tap({50, 50});
    EXPECT_EQ(app->taps, 0);
    h.tapNode(button);
    EXPECT_EQ(app->taps, 1);
    // No frame has run since the first tap, so the button still has its first size although its
    // ScaleTo has started; once grown, (220, 160) would lie inside the box and not on its corner.
    h.tap({220, 160});  // the box's corner counts
    EXPECT_EQ(app->taps, 2);
    h.advance(0.5f);
    EXPECT_EQ(h.frameCount(), 30u);
    EXPECT_NEAR(h.time(), 0.5, 1e-6);
    EXPECT_EQ(button->getScale(), 2.0f);
    // 200 by 80 doubled is 400 by 160 about the unchanged centre (320, 200), so the lower left
    // corner is at 320 - 200 = 120 and 200 - 80 = 120.
    EXPECT_EQ(Harness::worldBox(button), Rect(120, 120, 400, 160));
    h.back();
    EXPECT_EQ(app->backs, 1);
    button->setVisible(false);
    EXPECT_FALSE(Harness::isShown(button));
}

TEST_F(HarnessTest, AMissingAssetFailsTheTestUnlessAllowed) {
    // The macro catches the failure the harness raises, and itself fails unless there is exactly
    // one with this text.
    EXPECT_NONFATAL_FAILURE(Sprite::create("no/such.png"), "missing asset no/such.png");
    h.allowMissingAssets(true);
    Sprite::create("no/other.png");
    // Allowing missing assets stops the failure but not the record, so both names are listed in
    // the order they were asked for.
    EXPECT_EQ(h.missingAssets(), (std::vector<std::string>{"no/such.png", "no/other.png"}));
}

TEST_F(HarnessTest, AnErrorLineFailsTheTestUnlessExpected) {
    EXPECT_NONFATAL_FAILURE(VE_LOGE("probe", "disk on fire"), "error logged [probe] disk on fire");
    VE_LOGW("probe", "a warning is no failure");
    // Matched as part of a line: the message logged next has words on both sides of it.
    h.expectErrorLog("disk on fire");
    VE_LOGE("probe", "the disk on fire again");
    EXPECT_EQ(h.countLogs("disk on fire"), 2u);
    EXPECT_NONFATAL_FAILURE(VE_LOGE("probe", "another fault"), "another fault");
}

TEST_F(HarnessTest, AnExpectedErrorLineThatNeverComesFailsAtTeardown) {
    h.expectErrorLog("never logged");
    // Torn down by hand so that the failure is raised inside the macro, which catches it.
    EXPECT_NONFATAL_FAILURE(h.teardown(),
                            "the expected error line \"never logged\" was not logged");
}

TEST_F(HarnessTest, GivesAFreshWritableFolderTheSeedAndARecordingUrlOpener) {
    std::string dir = h.writablePath();
    ASSERT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(FileUtils::instance().getWritablePath(), dir);
    // Drawn before the app boots, so that this is the first number after the harness seeded with
    // 99 and reseeding must give it again.
    uint32_t first = Random::next();
    Random::seed(99);
    EXPECT_EQ(Random::next(), first);

    ButtonApp* app = h.boot<ButtonApp>();
    EXPECT_TRUE(app->openURL("https://example.org/store"));
    h.setUrlOpenResult(false);
    EXPECT_FALSE(app->openURL("mailto:someone@example.org"));
    EXPECT_EQ(h.openedUrls().size(), 2u);

    VE_LOGI("test", "hello %d", 7);
    EXPECT_TRUE(h.logged("hello 7"));
    EXPECT_EQ(h.countLogs("hello"), 1u);
    h.teardown();
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(ApplicationTest, OpenUrlWithoutAnOpenerLogsAndReportsNothingOpened) {
    struct Bare : Application {
        bool applicationDidFinishLaunching() override { return true; }
    } app;
    EXPECT_EQ(Application::getInstance(), &app);
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so it is taken out again before lines goes out of
    // scope.
    Log::setSink([&](LogLevel, const std::string&, const std::string& m) { lines.push_back(m); });
    EXPECT_FALSE(app.openURL("https://example.org"));
    Log::setSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("https://example.org"), std::string::npos);
}

}  // namespace
}  // namespace ve
