// The scene frame as a player meets it: the input gate after a tap, the guards, the first touch
// of a multi-touch set, the back-key rule, leaving through a fade, and the design factors.
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "game/app/DesignSpace.h"
#include "game/app/GameGlobals.h"
#include "game/services/CommanBridge.h"
#include "game/services/SceneFrame.h"
#include "game/services/helper_class.h"
#include "tests/support/CaseNames.h"
#include "tests/support/game/GameHarness.h"
#include "tests/support/game/StandInPopup.h"

namespace {

using vp::test::GameHarness;

// Where the test scenes' back key leads.
class BackTarget : public SceneFrame {
public:
    // A bare layer without the frame's common steps: tests look for its type to see that the back
    // key led here.
    bool init() override { return Layer::init(); }
};

// A screen built on the frame: one 100 x 100 button at (320, 568) (design units); a tap on it
// is counted and closes the gate for 0.5 s.
class FrameScene : public SceneFrame {
public:
    bool init() override {
        if (!Layer::init())
            return false;
        // Sets up what BuildsTheCommonParts checks: the helper with its hint hand, touch input,
        // and the delayed start of the keypad.
        initFrameSteps();
        button = ve::Node::create();
        button->setContentSize({100, 100});
        // With the anchor in the middle the button reaches 50 units each way: at design factors of
        // 1 it covers 270 to 370 across and 518 to 618 up.
        button->setAnchorPoint(ve::Vec2::ANCHOR_MIDDLE);
        button->setPosition(designFactors().at(320, 568));
        addChild(button, kZButtons);
        return true;
    }
    void onTouchesBegan(const std::vector<ve::Touch*>& touches, ve::Event*) override {
        ve::Vec2 p = touchPoint(touches);
        // Recorded before the guard and the hit test, so tests can read where a touch landed even
        // when it was not counted.
        points.push_back(p);
        if (isInputGuarded())
            return;
        if (hits(button, p)) {
            ++taps;
            // Closes the gate after a counted tap; a tap beside the button leaves it open.
            setToucheOff(0.5f);
        }
    }
    void onKeyReleased(ve::EventKeyboard::KeyCode code, ve::Event*) override {
        if (!isBackKey(code))
            return;
        // The target is passed as a function, so no scene has to be built when the rule decides to
        // stay.
        applyBackKeyRule([] { return createSceneWith<BackTarget>(); });
    }
    using SceneFrame::hits;
    using SceneFrame::leaveAfterPulse;

    ve::Node* button = nullptr;
    int taps = 0;
    std::vector<ve::Vec2> points;
};

// Stands for a screen whose setup fails, to see what createSceneWith returns then.
class FailingLayer : public SceneFrame {
public:
    bool init() override { return false; }
};

using vp::test::StandInPopup;

// Each test starts with FrameScene running and layer pointing at it. A failed ASSERT in SetUp
// makes gtest skip the test body, so the tests use layer without checking it.
class SceneFrameTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.launch());
        CommanBridge::getInstance()->setReviewPopupFactory([] { return StandInPopup::create(); });
        ve::Scene* scene = SceneFrame::createSceneWith<FrameScene>();
        ve::Director::getInstance()->replaceScene(scene);
        // The new scene takes over at a frame, so one has to run before find() can see it.
        h.frames(1);
        layer = h.find<FrameScene>();
        ASSERT_NE(layer, nullptr);
    }

    const ve::Vec2 kButton{320, 568};
    GameHarness h;
    FrameScene* layer = nullptr;
};

TEST_F(SceneFrameTest, BuildsTheCommonParts) {
    helper_class* helper = layer->getEffectsHelper();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->getParent(), layer);
    EXPECT_EQ(helper->getLocalZOrder(), 1001);
    ASSERT_NE(helper->getHintHand(), nullptr);
    EXPECT_FALSE(helper->getHintHand()->isVisible());
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_TRUE(layer->isScheduled("enableKeypad"));
    // The listener is switched off by hand, so that its coming on again can be put down to the
    // scheduled "enableKeypad": still off after 0.9 s, on by 1.05 s.
    layer->getKeyboardListener()->setEnabled(false);
    h.advance(0.9f);
    EXPECT_FALSE(layer->isKeypadEnabled());
    h.advance(0.15f);
    EXPECT_TRUE(layer->isKeypadEnabled());
}

TEST_F(SceneFrameTest, SecondQuickTapIsIgnoredUntilTheGateOpens) {
    h.tap(kButton);
    h.tap(kButton);
    EXPECT_EQ(layer->taps, 1);
    // The first tap closes the gate for 0.5 s. The tap at about 0.45 s is ignored and must not
    // lengthen the wait, so the one at about 0.55 s counts.
    h.advance(0.45f);
    h.tap(kButton);
    EXPECT_EQ(layer->taps, 1);
    h.advance(0.1f);
    h.tap(kButton);
    EXPECT_EQ(layer->taps, 2);
}

TEST_F(SceneFrameTest, LaterGateCallDecides) {
    layer->setToucheOff(0.5f);
    h.advance(0.2f);
    // Made at 0.2 s, so the gate should open at 0.95 s. The checks at 0.9 s and 0.967 s stand on
    // either side of that moment.
    layer->setToucheOff(0.75f);
    h.advance(0.5f);  // 0.7 s after the first call: the first re-enable was cancelled
    EXPECT_FALSE(layer->isTouchEnabled());
    h.advance(0.2f);  // 0.9 s
    EXPECT_FALSE(layer->isTouchEnabled());
    h.advance(0.067f);  // 0.967 s
    EXPECT_TRUE(layer->isTouchEnabled());
    h.tap(kButton);
    EXPECT_EQ(layer->taps, 1);
}

TEST_F(SceneFrameTest, SetToucheFollowsItsArgument) {
    layer->setTouche(0);
    EXPECT_FALSE(layer->isTouchEnabled());
    // Any small non-zero value will do here: the argument decides between off and on, and touch is
    // enabled at once.
    layer->setTouche(0.016f);
    EXPECT_TRUE(layer->isTouchEnabled());
}

TEST_F(SceneFrameTest, GuardsIgnoreTouches) {
    isReviewRunning = 1;
    h.tap(kButton);
    EXPECT_EQ(layer->taps, 0);
    // The flag is global, so it is cleared before the second guard is tried; otherwise the popup
    // layer check would pass for the wrong reason.
    isReviewRunning = 0;

    ve::Node* popupLayer = ve::Node::create();
    // The guard finds the popup layer among the children, so removing it is enough to let taps
    // count again.
    layer->addChild(popupLayer, SceneFrame::kZPopupLayer, SceneFrame::kTagPopupLayer);
    h.tap(kButton);
    EXPECT_EQ(layer->taps, 0);
    popupLayer->removeFromParent();
    h.tap(kButton);
    EXPECT_EQ(layer->taps, 1);
}

TEST_F(SceneFrameTest, OnlyTheFirstTouchCounts) {
    ve::Director* director = ve::Director::getInstance();
    // dispatchTouches takes points in UI space, so the design points are converted first; the
    // layer must get (40, 40) back.
    ve::Vec2 away = director->convertToUI({40, 40});
    ve::Vec2 onButton = director->convertToUI(kButton);
    // One event with two touches, the second of them on the button. No tap may be counted and a
    // single point recorded, that of the first touch.
    director->getEventDispatcher()->dispatchTouches(ve::EventTouch::EventCode::BEGAN,
                                                    {{0, away}, {1, onButton}});
    EXPECT_EQ(layer->taps, 0);
    ASSERT_EQ(layer->points.size(), 1u);
    EXPECT_NEAR(layer->points[0].x, 40, 1e-3);
    EXPECT_NEAR(layer->points[0].y, 40, 1e-3);
}

TEST_F(SceneFrameTest, TouchPointIsInTheLayersSpace) {
    layer->setPosition(100, 50);
    // The tap is given in design space and the layer has moved by (100, 50), so it must see (150 -
    // 100, 80 - 50) = (50, 30).
    h.tap({150, 80});
    ASSERT_EQ(layer->points.size(), 1u);
    EXPECT_NEAR(layer->points[0].x, 50, 1e-3);
    EXPECT_NEAR(layer->points[0].y, 30, 1e-3);
}

TEST_F(SceneFrameTest, HitTestThroughAncestors) {
    ve::Node* panel = ve::Node::create();
    panel->setPosition(200, 300);
    panel->setScale(2);
    layer->addChild(panel);
    ve::Node* inner = ve::Node::create();
    inner->setContentSize({10, 10});
    // The panel's scale of 2 counts as well as its position: 5 becomes 200 + 5 * 2 = 210 across
    // and 300 + 5 * 2 = 310 up, so the node covers 210 to 230 by 310 to 330. The points at 209 and
    // 331 miss by one unit.
    inner->setPosition(5, 5);  // anchor (0, 0): covers (5..15) in the panel, (210..230) here
    panel->addChild(inner);
    EXPECT_TRUE(layer->hits(inner, {220, 320}));
    EXPECT_FALSE(layer->hits(inner, {209, 320}));
    EXPECT_FALSE(layer->hits(inner, {220, 331}));
    // A missing control counts as not hit, so callers need no null check of their own.
    EXPECT_FALSE(layer->hits(nullptr, {220, 320}));
}

TEST_F(SceneFrameTest, AControlSquashedToNothingIsHitNowhereAndARotatedOneOnlyOnItself) {
    ve::Node* panel = ve::Node::create();
    panel->setPosition(200, 300);
    layer->addChild(panel);
    ve::Node* button = ve::Node::create();
    button->setContentSize({40, 10});
    button->setAnchorPoint(ve::Vec2::ANCHOR_MIDDLE);
    panel->addChild(button);
    // Centred on (200, 300), the 40 x 10 button covers 180 to 220 by 295 to 305. After the quarter
    // turn it covers 195 to 205 by 280 to 320, which swaps the answers for the two points.
    EXPECT_TRUE(layer->hits(button, {215, 300}));
    // Turned upright: the long side now runs along y, and the old ends are off it.
    button->setRotation(90);
    EXPECT_TRUE(layer->hits(button, {200, 315}));
    EXPECT_FALSE(layer->hits(button, {215, 300}));
    // A scale of 0 has no inverse, so a point cannot be carried back into the button's own space;
    // the answer must still be a plain no.
    panel->setScale(0);
    EXPECT_FALSE(layer->hits(button, {200, 300})) << "not even at its centre";
}

TEST_F(SceneFrameTest, BackKeyWhileThePopupShowsRemovesItAndStays) {
    ve::Scene* scene = h.scene();
    CommanBridge::getInstance()->showReviewPopUp();
    ASSERT_NE(scene->getChildByName("RatePopup"), nullptr);
    h.back();
    EXPECT_EQ(scene->getChildByName("RatePopup"), nullptr);
    // Longer than the 0.5 s fade, so a departure that had been started by mistake would have
    // changed the scene by now.
    h.advance(1.0f);
    EXPECT_EQ(h.scene(), scene);
    EXPECT_EQ(isReviewRunning, 0);

    // Without the popup the key leaves through a 0.5 s fade.
    h.back();
    h.frames(1);
    EXPECT_NE(
        dynamic_cast<ve::TransitionFade*>(ve::Director::getInstance()->getRunningTransition()),
        nullptr);
    h.advance(0.6f);
    EXPECT_NE(h.find<BackTarget>(), nullptr);
    EXPECT_EQ(ve::Director::getInstance()->getRunningTransition(), nullptr);
}

TEST_F(SceneFrameTest, OtherKeysAreIgnored) {
    ve::Scene* scene = h.scene();
    h.pressKey(ve::EventKeyboard::KeyCode::KEY_BACKSPACE);
    // FrameScene acts when a key is released, so a press alone would prove nothing.
    h.releaseKey(ve::EventKeyboard::KeyCode::KEY_BACKSPACE);
    h.advance(1.0f);
    EXPECT_EQ(h.scene(), scene);
}

TEST_F(SceneFrameTest, HomeButtonLeavesHalfASecondLater) {
    // A long action of the layer's own, still running when it leaves. Had it not been stopped, the
    // count below would be 2.
    layer->runAction(ve::DelayTime::create(5));
    layer->leaveAfterPulse([] { return SceneFrame::createSceneWith<BackTarget>(); });
    EXPECT_EQ(layer->getNumberOfRunningActions(), 1u);  // its own actions were stopped
    // The two waits bracket the half second: nothing at 0.45 s, the transition under way at 0.55
    // s.
    h.advance(0.45f);
    EXPECT_EQ(ve::Director::getInstance()->getRunningTransition(), nullptr);
    h.advance(0.1f);
    EXPECT_NE(ve::Director::getInstance()->getRunningTransition(), nullptr);
}

TEST(SceneFrame, FailedLayerGivesAnEmptyScene) {
    GameHarness h;
    ASSERT_TRUE(h.launch());
    ve::Scene* scene = SceneFrame::createSceneWith<FailingLayer>();
    // A failed init still yields a scene, one without the layer, so the caller never gets null to
    // run.
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST(SceneFrame, ParkingPointIsOutOfSight) {
    GameHarness h;
    // The point may differ from call to call, so many are drawn. Both coordinates lie between 9000
    // and 9999, far beyond the 640 x 1136 design space.
    for (int i = 0; i < 200; ++i) {
        ve::Vec2 p = SceneFrame::parkingPoint();
        EXPECT_GE(p.x, 9000);
        EXPECT_LE(p.x, 9999);
        EXPECT_GE(p.y, 9000);
        EXPECT_LE(p.y, 9999);
    }
}

struct FactorCase {
    ve::Size screen;
    bool portrait;
    float sx, sy, s;
};

// gtest finds this through argument-dependent lookup, so it must stay in the same namespace as
// FactorCase.
void PrintTo(const FactorCase& c, std::ostream* os) {
    *os << "a " << c.screen.width << " x " << c.screen.height
        << (c.portrait ? " portrait" : " landscape") << " screen";
}

class DesignFactorTable : public testing::TestWithParam<FactorCase> {};

TEST_P(DesignFactorTable, BothBranches) {
    const FactorCase& c = GetParam();
    DesignFactors f = designFactorsFor(c.screen);
    EXPECT_EQ(f.portrait, c.portrait);
    EXPECT_FLOAT_EQ(f.sx, c.sx);
    EXPECT_FLOAT_EQ(f.sy, c.sy);
    EXPECT_FLOAT_EQ(f.s, c.s);
    // at() scales each axis by its own factor and leaves s out: on the 320 x 568 screen (320, 568)
    // becomes (160, 284).
    EXPECT_EQ(f.at(320, 568), ve::Vec2(320 * c.sx, 568 * c.sy));
}

// A landscape screen is measured against the design turned on its side, 1136 x 640. For 1280 x
// 1136 that gives sx of about 1.127, sy of 1.775 and their mean, about 1.451, as s; for 1136 x 640
// all three are 1.
INSTANTIATE_TEST_SUITE_P(Screens, DesignFactorTable,
                         testing::Values(FactorCase{{640, 1136}, true, 1, 1, 1},
                                         FactorCase{{1280, 1136},
                                                    false,
                                                    1280.0f / 1136,
                                                    1136.0f / 640,
                                                    (1280.0f / 1136 + 1136.0f / 640) / 2},
                                         FactorCase{{1136, 640}, false, 1, 1, 1},
                                         FactorCase{{320, 568}, true, 0.5f, 0.5f, 0.5f}),
                         vp::test::PrintedName());

}  // namespace
