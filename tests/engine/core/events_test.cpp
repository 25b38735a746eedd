// Event dispatch: delivery order (fixed priorities around the scene graph, front-most node
// first), one-by-one claiming and swallowing, the global switch and per-listener flags,
// paused and dying listeners, changes during dispatch, touch coordinates, the back key.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"
#include "tests/support/CaseNames.h"
#include "tests/support/Harness.h"

namespace ve {
namespace {

using test::Harness;
using Code = EventTouch::EventCode;
using Key = EventKeyboard::KeyCode;

// Listeners append short marks to one log, and each test compares that log with the exact string
// the delivery order must give. SetUp starts a scene at once, so nodes added to it are running and
// their listeners are live. The helpers attach recording listeners to nodes, while tests that need
// other behaviour build their listeners by hand. Input comes through the harness or straight
// through the dispatcher, which takes view coordinates. Names are mostly single characters, so a
// log such as yxymye can be read step by step.
class EventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        dispatcher = Director::getInstance()->getEventDispatcher();
    }

    // An all-at-once listener on `node` that appends `name` on began.
    EventListenerTouchAllAtOnce* recordAll(Node* node, const std::string& name) {
        auto* l = EventListenerTouchAllAtOnce::create();
        // Only began is recorded, so these listeners add nothing to the log on a move or a
        // release.
        l->onTouchesBegan = [this, name](const std::vector<Touch*>&, Event*) { log += name; };
        dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // A one-by-one listener on `node` (null = fixed priority) that claims or not.
    EventListenerTouchOneByOne* recordOne(Node* node, const std::string& name, bool claim,
                                          bool swallow, int priority = 0) {
        // Began logs the bare name, moved adds m and ended adds e. Began logs before it returns
        // the claim, so a listener that declines still shows that it was asked. The priority
        // counts only when node is null.
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log += name;
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log += name + "m"; };
        l->onTouchEnded = [this, name](Touch*, Event*) { log += name + "e"; };
        l->setSwallowTouches(swallow);
        if (node) {
            dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        } else {
            dispatcher->addEventListenerWithFixedPriority(l, priority);
        }
        return l;
    }
    // The local z orders a node among its siblings, while a non-zero global z lifts it out of that
    // order altogether.
    Node* child(Node* parent, int z, float globalZ = 0) {
        Node* n = Node::create();
        n->setGlobalZOrder(globalZ);
        parent->addChild(n, z);
        return n;
    }

    Harness h;
    Scene* scene = nullptr;
    EventDispatcher* dispatcher = nullptr;
    std::string log;
};

TEST_F(EventsTest, FrontMostNodeFirstBetweenTheFixedPriorities) {
    Node* back = child(scene, 0);
    Node* front = child(scene, 5);
    Node* underBack = child(back, -1);
    Node* overBack = child(back, 1);
    Node* lifted = child(scene, -3, 10);  // drawn last whatever its local z
    // Registered in an order unlike the expected one, so the result cannot come from the order of
    // registration.
    recordAll(back, "B");
    recordAll(front, "F");
    recordAll(underBack, "u");
    recordAll(overBack, "o");
    recordAll(lifted, "L");
    auto* late = EventListenerTouchAllAtOnce::create();
    late->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { log += "+"; };
    dispatcher->addEventListenerWithFixedPriority(late, 2);
    auto* early = EventListenerTouchAllAtOnce::create();
    early->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { log += "-"; };
    dispatcher->addEventListenerWithFixedPriority(early, -1);
    h.press({10, 10});
    // Drawing goes u, B, o, F, L from back to front, and delivery runs the other way. Priority -1
    // comes before the whole scene graph and priority 2 after it.
    EXPECT_EQ(log, "-LFoBu+");
}

struct SwallowCase {
    const char* what;
    bool topClaims, topSwallows;
    const char* began;  // log after the press
    const char* ended;  // log added by the release
};
// GoogleTest finds this overload by argument type and shows the text in place of the raw bytes of
// the struct.
void PrintTo(const SwallowCase& c, std::ostream* os) {
    *os << c.what;
}

class Swallowing : public EventsTest, public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(Swallowing, AClaimedSwallowedTouchGoesNoFurther) {
    const SwallowCase& c = GetParam();
    Node* bottom = child(scene, 0);
    Node* top = child(scene, 1);
    // T is in front of b, and the all-at-once listener sits on the scene behind both, so whatever
    // T lets through shows up as b and A.
    recordOne(top, "T", c.topClaims, c.topSwallows);
    recordOne(bottom, "b", true, false);
    recordAll(scene, "A");
    h.press({10, 10});
    EXPECT_EQ(log, c.began) << c.what;
    // Cleared so that the release is judged alone: a claimed, unswallowed touch gives Te and then
    // be, and A adds nothing because it records no ended.
    log.clear();
    h.release({10, 10});
    EXPECT_EQ(log, c.ended) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Swallowing,
    ::testing::Values(SwallowCase{"claimed and swallowed", true, true, "T", "Te"},
                      SwallowCase{"claimed, not swallowed", true, false, "TbA", "Tebe"},
                      SwallowCase{"declined, swallow flag irrelevant", false, true, "TbA", "be"}),
    vp::test::PrintedName());

TEST_F(EventsTest, OnlyClaimedTouchesReachMovedAndEnded) {
    recordOne(child(scene, 0), "x", false, false);
    recordOne(child(scene, 1), "y", true, false);
    h.press({5, 5});
    h.move({6, 6});
    h.release({6, 6});
    // Both are asked on began, y first because it is in front. Only y claimed the touch, so the
    // move adds ym and the release ye.
    EXPECT_EQ(log, "yxymye");
}

TEST_F(EventsTest, SwallowedTouchesAreTakenOutOfTheSetForAllAtOnce) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    auto* widget = EventListenerTouchOneByOne::create();
    // Claims only the middle one of the three touches, so the set has to be filtered touch by
    // touch, not dropped or passed on as a whole.
    widget->onTouchBegan = [](Touch* t, Event*) { return t->getId() == 1; };
    widget->setSwallowTouches(true);
    dispatcher->addEventListenerWithSceneGraphPriority(widget, child(layer, 1));
    std::vector<int> seen;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) {
        for (Touch* t : touches)
            seen.push_back(t->getId());
    };
    dispatcher->addEventListenerWithSceneGraphPriority(all, layer);
    GLView* view = Director::getInstance()->getOpenGLView();
    // The dispatcher expects view coordinates, so the design points are converted first. All three
    // touches begin in one call and would reach the all-at-once listener as one set.
    dispatcher->dispatchTouches(Code::BEGAN, {{0, view->designToView({1, 1})},
                                              {1, view->designToView({2, 2})},
                                              {2, view->designToView({3, 3})}});
    EXPECT_EQ(seen, (std::vector<int>{0, 2}));
}

TEST_F(EventsTest, ADisabledDispatcherDeliversNothing) {
    recordOne(child(scene, 1), "o", true, false);
    recordAll(scene, "A");
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](Key, Event*) { log += "K"; };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, scene);
    dispatcher->setEnabled(false);
    h.tap({1, 1});
    h.back();
    EXPECT_EQ(log, "");
    dispatcher->setEnabled(true);
    h.tap({1, 1});
    h.back();
    // Exactly one tap and one back key: o and A for the press, oe for the release, K for the key.
    // Input sent while the dispatcher was off is dropped, not kept for later.
    EXPECT_EQ(log, "oAoeK");
}

TEST_F(EventsTest, ADisabledListenerIsSkippedAndOthersStillHear) {
    // Placed in front, so it would be the first to log if its flag were ignored.
    auto* off = recordAll(child(scene, 1), "X");
    recordAll(scene, "A");
    off->setEnabled(false);
    h.press({1, 1});
    EXPECT_EQ(log, "A");
}

TEST_F(EventsTest, ListenersOfNodesOffStageArePausedAndDieWithTheirNode) {
    Node* n = Node::create();
    // Nothing else owns the node while it is off stage, so this reference keeps it alive through
    // the frame below and again after removeChild.
    n->retain();
    h.frames(1);  // the creation reference is gone; ours is the last one off-stage
    recordAll(n, "N");
    h.press({1, 1});
    EXPECT_EQ(log, "") << "never entered";
    scene->addChild(n);
    // The same listener, added while the node was off stage, starts to hear once the node enters;
    // it is not registered again.
    h.press({1, 1});
    EXPECT_EQ(log, "N");
    scene->removeChild(n, true);
    h.press({1, 1});
    EXPECT_EQ(log, "N");
    // Taken while the node is removed but alive: its listener is silent yet still counted, and
    // only the node's destruction takes it out.
    size_t before = dispatcher->getListenerCount();
    n->release();
    EXPECT_EQ(dispatcher->getListenerCount(), before - 1);
}

TEST_F(EventsTest, ListenersOfAnotherSceneHearNothing) {
    Scene* other = Scene::create();
    // Entered by hand so that its listener is not merely paused; what keeps it silent is that its
    // scene is not the running one. The onExit at the end balances this call.
    other->onEnter();  // running, but not the director's scene
    recordAll(other, "O");
    recordAll(scene, "S");
    h.press({1, 1});
    EXPECT_EQ(log, "S");
    other->onExit();
}

TEST_F(EventsTest, AddingAndRemovingDuringDispatchIsSafe) {
    Node* a = child(scene, 2);
    Node* b = child(scene, 1);
    auto* first = EventListenerTouchAllAtOnce::create();
    // Declared before the lambda that captures it and filled in once b's listener exists. The
    // callback reads it only during a press, when it has been set.
    EventListenerTouchAllAtOnce* second = nullptr;
    first->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) {
        log += "1";
        // The callback removes its own listener and then goes on using its captures, so the
        // listener must stay alive until the call returns.
        dispatcher->removeEventListener(first);
        dispatcher->removeEventListener(second);
        recordAll(scene, "n");
        b->removeFromParent();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(first, a);
    second = recordAll(b, "2");
    h.press({1, 1});
    EXPECT_EQ(log, "1") << "removed listeners are skipped, new ones wait";
    h.press({1, 1});
    // The first press added only 1, so the new n comes from the second. Neither removed listener
    // logs again.
    EXPECT_EQ(log, "1n");
}

TEST_F(EventsTest, StopPropagationEndsTheDelivery) {
    auto* top = EventListenerTouchAllAtOnce::create();
    top->onTouchesBegan = [&](const std::vector<Touch*>&, Event* e) {
        log += "T";
        // The touch is not claimed here, as all-at-once listeners return nothing; stopping the
        // event is what keeps it from A.
        e->stopPropagation();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(top, child(scene, 1));
    recordAll(scene, "A");
    h.press({1, 1});
    EXPECT_EQ(log, "T");
}

TEST_F(EventsTest, TouchLocationsConvertFromTheViewToTheDesignSpace) {
    GLView* view = Director::getInstance()->getOpenGLView();
    view->setFrameSize(320, 568);
    // The view is half the design size on both axes. The scale is therefore exactly 0.5, and the
    // points below can be compared without a tolerance.
    view->setDesignResolutionSize(640, 1136, ResolutionPolicy::EXACT_FIT);
    std::vector<Vec2> seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event* e) {
        EXPECT_EQ(e->getCurrentTarget(), scene);
        seen.push_back(t->getLocation());
        seen.push_back(t->getLocationInView());
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) {
        seen.push_back(t->getPreviousLocation());
        seen.push_back(t->getStartLocation());
        seen.push_back(t->getDelta());
    };
    dispatcher->addEventListenerWithSceneGraphPriority(l, scene);
    dispatcher->dispatchTouch(Code::BEGAN, 0, Vec2(160, 142));
    dispatcher->dispatchTouch(Code::MOVED, 0, Vec2(170, 142));
    dispatcher->dispatchTouch(Code::MOVED, 0, Vec2(170, 132));
    // Began records two points and each of the two moves three, which makes 2 + 3 + 3 = 8.
    ASSERT_EQ(seen.size(), 8u);
    // x is 160 * 2 = 320, and y is flipped: 1136 - 142 * 2 = 852.
    EXPECT_EQ(seen[0], Vec2(320, 852));
    EXPECT_EQ(seen[1], Vec2(160, 142));
    EXPECT_EQ(seen[2], Vec2(320, 852));
    EXPECT_EQ(seen[3], Vec2(320, 852));
    // Ten view units to the right are 20 in design space. The previous point is still the start
    // here; the second move tells the two apart.
    EXPECT_EQ(seen[4], Vec2(20, 0));
    EXPECT_EQ(seen[5], Vec2(340, 852));
    EXPECT_EQ(seen[6], Vec2(320, 852));
    // The view y falls from 142 to 132, which is 20 upwards in design space, so the delta is
    // positive.
    EXPECT_EQ(seen[7], Vec2(0, 20));
    // The way back: 320 / 2 = 160 and (1136 - 852) / 2 = 142.
    EXPECT_EQ(Director::getInstance()->convertToUI(Vec2(320, 852)), Vec2(160, 142));
}

TEST_F(EventsTest, TheBackKeyIsCodeSixAndKeysReachKeyboardListeners) {
    EXPECT_EQ(static_cast<int>(Key::KEY_BACK), 6);
    // Both names share one value, so a listener cannot tell Escape from the back key.
    EXPECT_EQ(Key::KEY_ESCAPE, Key::KEY_BACK);
    std::vector<std::pair<int, bool>> keys;
    auto* l = EventListenerKeyboard::create();
    l->onKeyPressed = [&](Key k, Event*) { keys.emplace_back(static_cast<int>(k), true); };
    l->onKeyReleased = [&](Key k, Event*) { keys.emplace_back(static_cast<int>(k), false); };
    dispatcher->addEventListenerWithSceneGraphPriority(l, scene);
    h.back();
    h.pressKey(Key::KEY_A);
    // The harness's back sends a press and a release, while pressKey sends only the press.
    EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{{6, true}, {6, false}, {65, true}}));
}

TEST_F(EventsTest, EndedTouchesAreForgottenAndUnknownIdsIgnored) {
    recordOne(scene, "s", true, false);
    // No touch has begun, so this release has no claim to follow and must leave the log empty.
    h.release({1, 1});
    EXPECT_EQ(log, "");
    h.press({1, 1});
    EXPECT_EQ(dispatcher->getActiveTouches().size(), 1u);
    h.release({1, 1});
    EXPECT_TRUE(dispatcher->getActiveTouches().empty());
    // One s comes from the press and se from the release that ends it; the stray release at the
    // start added nothing.
    EXPECT_EQ(log, "sse");
}

}  // namespace
}  // namespace ve
