// Action manager safety and life cycle: stopping and removing from inside callbacks, nodes
// removed by their own actions, cleanup, pausing off-stage, tags, frame animation.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/scene/Animate.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/support/Harness.h"

namespace ve {
namespace {

using test::Harness;

// Counts live instances, to see when a node really dies.
struct Tracked : Node {
    static int alive;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    VE_CREATE_FUNC(Tracked)
};
int Tracked::alive = 0;

// A new fixture, with its own harness, is built for each test, and the harness exists before SetUp
// gives the director a scene. A harness frame stands for 1/60 s, so 0.1 s is 6 frames.
class ActionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    Harness h;
    Scene* scene = nullptr;
};

// The callback in frame 6 stops the move and also the sequence that is running it. The 30 extra
// frames go past frame 12, where the second call would have fired, and x is compared exactly
// because nothing may write the position again.
TEST_F(ActionManagerTest, StoppingAllActionsFromACallbackEndsTheRestOfTheSequence) {
    Node* node = Node::create();
    scene->addChild(node);
    int after = 0;
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    node->runAction(Sequence::create(DelayTime::create(0.1f),
                                     CallFunc::create([&] { node->stopAllActions(); }),
                                     DelayTime::create(0.1f), CallFunc::create([&] { ++after; })));
    h.frames(6);
    float x = node->getPositionX();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    h.frames(30);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getPositionX(), x);
}

// RemoveSelf detaches the node in frame 6 while the node's own sequence is still being stepped.
// The call behind it takes no time, so it runs in that same frame. Afterwards the pointer is dead,
// and the checks use only the counters, the scene and the manager.
TEST_F(ActionManagerTest, RemoveSelfInTheMiddleOfASequenceKillsTheNodeSafely) {
    Tracked::alive = 0;
    Tracked* node = Tracked::create();
    scene->addChild(node);
    int calls = 0;
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                     CallFunc::create([&] { ++calls; })));
    // Has no end of its own, so the final count of 0 can only come from the removal.
    node->runAction(RepeatForever::create(MoveBy::create(0.5f, Vec2(1, 0))));
    h.frames(6);
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(calls, 1) << "the call in the same frame still runs, on the detached node";
    h.frames(10);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

// The victim's actions would last until frame 60, and the killer's sequence ends in frame 6. A
// count of 0 after 10 frames therefore shows that the manager kept nothing for the destroyed node.
TEST_F(ActionManagerTest, ACallbackMayDestroyAnotherNodeWithRunningActions) {
    Tracked::alive = 0;
    Node* killer = Node::create();
    Tracked* victim = Tracked::create();
    scene->addChild(killer);
    scene->addChild(victim);
    victim->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    victim->runAction(ScaleTo::create(1.0f, 2));
    killer->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                           victim->removeFromParentAndCleanup(true);
                                       })));
    h.frames(10);
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, CleanupStopsActionsAndRemovalWithoutCleanupPausesThem) {
    Node* kept = Node::create();
    // removeChild gives up the scene's reference, so the test needs its own to put the same node
    // back later.
    kept->retain();
    scene->addChild(kept);
    kept->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    h.frames(30);
    // Without cleanup the action stays registered but gets no time: x is 30 after half the move,
    // stays there for 30 frames off-stage, and reaches 60 after 30 more on stage.
    scene->removeChild(kept, false);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
    h.frames(30);
    EXPECT_NEAR(kept->getPositionX(), 30.0f, 1e-3) << "paused while off-stage";
    scene->addChild(kept);
    h.frames(30);
    EXPECT_NEAR(kept->getPositionX(), 60.0f, 1e-3);

    kept->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    scene->removeChild(kept, true);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 0u);
    kept->release();
}

TEST_F(ActionManagerTest, ActionsOfANodeNotYetOnStageWaitForItToEnter) {
    Node* node = Node::create();
    node->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    node->retain();
    // These 60 frames are twice the length of the move, yet x stays 0. The wait is not caught up
    // later either: once on stage, the move takes its full 30 frames.
    h.frames(60);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    scene->addChild(node);
    node->release();
    h.frames(30);
    EXPECT_EQ(node->getPositionX(), 30.0f);
}

TEST_F(ActionManagerTest, RemovingManyNodesBetweenFramesKeepsTheOthersRunning) {
    std::vector<Node*> kept;
    std::vector<Node*> doomed;
    // Keeps the nodes whose index divides by 3, so 100 stay and 200 go, mixed through the order of
    // adding.
    for (int i = 0; i < 300; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
        (i % 3 ? doomed : kept).push_back(n);
    }
    h.frames(1);
    for (Node* n : doomed)
        n->removeFromParent();
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 100u);
    // Adds actions right after the mass removal, before another frame. The move has had 1 frame
    // and ends after 59 more; the scale needs only 30 of them.
    for (Node* n : kept)
        n->runAction(ScaleTo::create(0.5f, 2));
    h.frames(59);
    for (Node* n : kept) {
        ASSERT_NEAR(n->getPositionX(), 60.0f, 1e-3);
        ASSERT_EQ(n->getScale(), 2.0f);
    }
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, TagsFindAndStopActions) {
    Node* node = Node::create();
    scene->addChild(node);
    Action* a = node->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    a->setTag(7);
    Action* b = node->runAction(DelayTime::create(1.0f));
    b->setTag(8);
    Action* c = node->runAction(DelayTime::create(1.0f));
    c->setTag(8);
    EXPECT_EQ(node->getActionByTag(7), a);
    EXPECT_EQ(node->getActionByTag(9), nullptr);
    // Two actions carry tag 8 and this stops just one of them, taking the count from 3 to 2;
    // stopAllActionsByTag takes the other. The counts change at once, with no frame stepped.
    node->stopActionByTag(8);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAllActionsByTag(8);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAction(a);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, AnActionRunsOnOneNodeAtATime) {
    Node* first = Node::create();
    Node* second = Node::create();
    scene->addChild(first);
    scene->addChild(second);
    auto* move = MoveBy::create(0.5f, Vec2(10, 0));
    first->runAction(move);
    // Has to come before the second runAction, which logs the error. That call leaves the first
    // run alone: the first node still arrives at 10 in frame 30.
    h.expectErrorLog("action already running");
    second->runAction(move);
    EXPECT_TRUE(h.logged("already running"));
    h.frames(30);
    EXPECT_EQ(first->getPositionX(), 10.0f);
    EXPECT_EQ(second->getPositionX(), 0.0f);
}

TEST_F(ActionManagerTest, AnimateShowsEachFrameForItsDelayAndCanRestore) {
    Sprite* sprite = Sprite::create();
    scene->addChild(sprite);
    sprite->setTextureRect(Rect(0, 0, 10, 10));
    Animation* animation = Animation::create();
    for (int i = 0; i < 3; ++i)
        animation->addSpriteFrame(
            SpriteFrame::create("walk_" + std::to_string(i) + ".png", Rect(0, 0, 20, 30)));
    animation->setDelayPerUnit(0.1f);
    animation->setLoops(2);
    animation->setRestoreOriginalFrame(true);
    std::vector<std::pair<int, std::string>> shown;
    sprite->runAction(Animate::create(animation));
    for (int f = 1; f <= 40; ++f) {
        h.frames(1);
        if (shown.empty() || shown.back().second != sprite->getFileName())
            shown.emplace_back(f, sprite->getFileName());
    }
    // Three pictures of 0.1 s in 2 loops last 36 frames, with a change at each multiple of 6. The
    // last picture is not held over: frame 36 already shows the original again.
    std::vector<std::pair<int, std::string>> expected = {{1, "walk_0.png"},
                                                         {6, "walk_1.png"},
                                                         {12, "walk_2.png"},
                                                         {18, "walk_0.png"},
                                                         {24, "walk_1.png"},
                                                         {30, "walk_2.png"},
                                                         {36, ""}};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10)) << "original frame restored";
}

}  // namespace
}  // namespace ve
