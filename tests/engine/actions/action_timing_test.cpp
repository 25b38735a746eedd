// Action timing contract: when intervals end, when instants inside sequences fire, where new
// actions start, and what the containers and easings do frame by frame.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <vector>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "tests/support/CaseNames.h"
#include "tests/support/Harness.h"

namespace ve {
namespace {

using test::Harness;

// Puts one node on a running scene and lets the tests step it frame by frame, 1/60 s each, so that
// a duration turns into an exact frame number: 0.5 s ends in frame 30. Tests compare exactly where
// an action must land on its target and allow a small tolerance for values on the way.
class ActionTiming : public ::testing::Test {
protected:
    void SetUp() override {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    // Frame number (1-based, counted from now) in which `fired` first became non-zero.
    int frameWhen(const int& fired, int maxFrames) {
        // Steps one frame per check, so on return exactly f frames have passed and the caller can
        // go on counting from there. The result is -1 when `fired` is still zero after maxFrames.
        for (int f = 1; f <= maxFrames; ++f) {
            h.frames(1);
            if (fired)
                return f;
        }
        return -1;
    }

    Harness h;
    Node* node = nullptr;
};

// The delay in seconds and the frame in which a call behind it must fire: delay times 60, but 1
// for a delay of 0, as nothing fires before the first step.
struct DelayCase {
    float delay;
    int frame;
};
// gtest finds this overload through the argument's namespace and uses it to print the parameter
// instead of its raw bytes.
void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << "delay " << c.delay << " s";
}

class SequenceDelayCall : public ActionTiming, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(SequenceDelayCall, FiresInTheFrameThatReachesTheDelay) {
    int fired = 0;
    node->runAction(
        Sequence::create(DelayTime::create(GetParam().delay), CallFunc::create([&] { ++fired; })));
    // The 5 spare frames let a late call show up as a wrong frame number instead of -1. The 5
    // frames stepped afterwards check that the call does not fire twice.
    EXPECT_EQ(frameWhen(fired, GetParam().frame + 5), GetParam().frame);
    h.frames(5);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Values such as 0.1 and 0.7 have no exact float form, so a running sum of 1/60 s steps could end
// a hair short and fire one frame late. The 23 s case checks the same over 1380 steps.
INSTANTIATE_TEST_SUITE_P(Delays, SequenceDelayCall,
                         ::testing::Values(DelayCase{0.0f, 1}, DelayCase{1.0f / 60, 1},
                                           DelayCase{0.1f, 6}, DelayCase{0.25f, 15},
                                           DelayCase{0.3f, 18}, DelayCase{0.5f, 30},
                                           DelayCase{0.7f, 42}, DelayCase{1.0f, 60},
                                           DelayCase{2.5f, 150}, DelayCase{23.0f, 1380}),
                         vp::test::PrintedName());

TEST_F(ActionTiming, IntervalEndsExactlyInTheFrameItsDurationIsReached) {
    node->runAction(MoveTo::create(0.5f, Vec2(100, 0)));
    // One frame before the end x is 100 * 29 / 30, about 96.67, and the action still runs. The
    // next frame must land on the target exactly and also remove the action.
    h.frames(29);
    EXPECT_LT(node->getPositionX(), 100.0f);
    EXPECT_NEAR(node->getPositionX(), 100.0f * 29 / 30, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    h.frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, InstantsBetweenIntervalsRunInTheFrameThatReachesThem) {
    std::vector<std::pair<int, float>> calls;  // (frame, x seen)
    int frame = 0;
    node->runAction(Sequence::create(
        MoveBy::create(0.5f, Vec2(60, 0)),
        CallFunc::create([&] { calls.emplace_back(frame, node->getPositionX()); }),
        CallFunc::create([&] { calls.emplace_back(frame, node->getPositionX()); }),
        MoveBy::create(0.25f, Vec2(30, 0)),
        CallFunc::create([&] { calls.emplace_back(frame, node->getPositionX()); })));
    // Counts in the variable the callbacks captured by reference, so each of them records the
    // frame it runs in. The moves end in frames 30 and 45, and both calls between them see the
    // first move finished at x 60, before the second has moved the node.
    for (frame = 1; frame <= 50; ++frame)
        h.frames(1);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], std::make_pair(30, 60.0f));
    EXPECT_EQ(calls[1], std::make_pair(30, 60.0f));
    EXPECT_EQ(calls[2].first, 45);
    EXPECT_NEAR(calls[2].second, 90.0f, 1e-4);
}

TEST_F(ActionTiming, ActionStartedInsideAFrameCountsFromThatFrame) {
    int fired = 0;
    int startFrame = 0;
    int frame = 0;
    // Here the action is started by a scheduled callback, not by another action. The callback
    // comes in frame 15 and the delay takes 30 full frames after it, so the call fires in frame
    // 45; counting the starting frame as a step would give 44.
    node->scheduleOnce(
        [&](float) {
            startFrame = frame;
            node->runAction(Sequence::create(DelayTime::create(0.5f),
                                             CallFunc::create([&] { fired = frame; })));
        },
        0.25f, "start");
    for (frame = 1; frame <= 80; ++frame)
        h.frames(1);
    EXPECT_EQ(startFrame, 15);
    EXPECT_EQ(fired, 45);
}

TEST_F(ActionTiming, ActionsAddedDuringTheStepStartOnTheNextFrame) {
    Node* other = Node::create();
    node->getParent()->addChild(other);
    int frame = 0;
    int movedIn = 0;
    // The callback in frame 6 starts a move that lasts a single frame, so even one step too early
    // would show as x 5 in frame 6. It has to be still 0 there, and both the move and the call
    // behind it belong to frame 7.
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                         other->runAction(Sequence::create(
                                             MoveBy::create(1.0f / 60, Vec2(5, 0)),
                                             CallFunc::create([&] { movedIn = frame; })));
                                     })));
    for (frame = 1; frame <= 6; ++frame)
        h.frames(1);
    EXPECT_EQ(other->getPositionX(), 0.0f) << "stepped in the frame it was added";
    h.frames(1);
    EXPECT_EQ(other->getPositionX(), 5.0f);
    EXPECT_EQ(movedIn, 7);
}

struct RotateCase {
    float from, to;
    float halfway;  // rotation after half the duration
};
void PrintTo(const RotateCase& c, std::ostream* os) {
    *os << c.from << " to " << c.to;
}

class RotateToShorterWay : public ActionTiming, public ::testing::WithParamInterface<RotateCase> {};

// The turn takes the shorter way, which may lead outside 0 to 360, but the end is the given target
// itself. From 350 to 10 it adds 20 degrees, passes 360 halfway and finishes on 10, not 370.
TEST_P(RotateToShorterWay, FoldsTheDifferenceAndEndsOnTheTarget) {
    node->setRotation(GetParam().from);
    node->runAction(RotateTo::create(1.0f, GetParam().to));
    h.frames(30);
    EXPECT_NEAR(node->getRotation(), GetParam().halfway, 1e-3);
    h.frames(30);
    EXPECT_EQ(node->getRotation(), GetParam().to);
}

// From 0 to 270 the difference folds to -90, hence -45 halfway. A difference of exactly 180 stays
// positive. From 720 to 45 only the 45 degrees beyond the two full turns are covered, so halfway
// is 742.5.
INSTANTIATE_TEST_SUITE_P(Angles, RotateToShorterWay,
                         ::testing::Values(RotateCase{0, 90, 45}, RotateCase{350, 10, 360},
                                           RotateCase{10, 350, 0}, RotateCase{0, 270, -45},
                                           RotateCase{0, 180, 90}, RotateCase{-90, 180, -135},
                                           RotateCase{720, 45, 742.5f}, RotateCase{30, 30, 30}),
                         vp::test::PrintedName());

// Unlike RotateTo, the angle is not folded: 540 stays one and a half turns.
TEST_F(ActionTiming, RotateByTurnsTheFullAmount) {
    node->runAction(RotateBy::create(0.5f, 540));
    h.frames(30);
    EXPECT_EQ(node->getRotation(), 540.0f);
}

// The lowest and highest x seen, the first frame of each, counted from 1, and x at the end.
struct EaseSample {
    float minX, maxX;
    int minFrame, maxFrame;
    float finalX;
};

// Runs for 60 frames, so `eased` has to last 1 s for finalX to be its end. The start is set to 0
// because MoveTo begins wherever the node stands. The huge start values make frame 1 set both
// extremes, and the strict comparisons keep the earliest frame of equal values.
EaseSample sampleEase(Harness& h, Node* node, ActionInterval* eased) {
    node->setPosition(0, 0);
    node->runAction(eased);
    EaseSample s{1e9f, -1e9f, 0, 0, 0};
    for (int f = 1; f <= 60; ++f) {
        h.frames(1);
        float x = node->getPositionX();
        if (x < s.minX)
            s.minX = x, s.minFrame = f;
        if (x > s.maxX)
            s.maxX = x, s.maxFrame = f;
    }
    s.finalX = node->getPositionX();
    return s;
}

// The dip below the start has to lie in the first half and the overshoot in the second, before
// frame 60, which lands on 100 exactly.
TEST_F(ActionTiming, EaseBackInOutOvershootsAtBothEnds) {
    EaseSample s = sampleEase(h, node, EaseBackInOut::create(MoveTo::create(1.0f, Vec2(100, 0))));
    EXPECT_LT(s.minX, -5.0f);
    EXPECT_LT(s.minFrame, 30);
    EXPECT_GT(s.maxX, 105.0f);
    EXPECT_GT(s.maxFrame, 30);
    EXPECT_LT(s.maxFrame, 60);
    EXPECT_EQ(s.finalX, 100.0f);
}

TEST_F(ActionTiming, EaseBackInDipsOnlyAtTheStart) {
    EaseSample s = sampleEase(h, node, EaseBackIn::create(MoveTo::create(1.0f, Vec2(100, 0))));
    EXPECT_LT(s.minX, -5.0f);
    // With the strict comparison in sampleEase, a maximum of 100 first seen in frame 60 means that
    // no earlier frame reached the target.
    EXPECT_EQ(s.maxX, 100.0f);
    EXPECT_EQ(s.maxFrame, 60);
}

TEST_F(ActionTiming, EaseInAndOutBendTheCurveButKeepTheEnds) {
    EaseSample in = sampleEase(h, node, EaseIn::create(MoveTo::create(1.0f, Vec2(100, 0)), 2));
    EXPECT_NEAR(in.minX, 100.0f / 3600, 1e-5) << "t^2 after one frame";
    EXPECT_EQ(in.finalX, 100.0f);
    // The first run left the node at 100, where a move to 100 would show nothing. From 0, a
    // quarter of the time gives 0.25 to the power 1/2, so x is 50.
    node->setPosition(0, 0);
    node->runAction(EaseOut::create(MoveTo::create(1.0f, Vec2(100, 0)), 2));
    h.frames(15);
    EXPECT_NEAR(node->getPositionX(), 50.0f, 1e-3) << "sqrt(0.25)";
}

struct RepeatCase {
    uint32_t times;
    std::vector<int> frames;
};
void PrintTo(const RepeatCase& c, std::ostream* os) {
    *os << c.times << " times";
}

class RepeatCount : public ActionTiming, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatCount, RunsTheInnerActionTimesTimes) {
    std::vector<int> fired;
    int frame = 0;
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                                        fired.push_back(frame);
                                                    })),
                                   GetParam().times));
    // 40 frames leave room for one round too many: after 5 rounds a sixth would fire in frame 36.
    for (frame = 1; frame <= 40; ++frame)
        h.frames(1);
    EXPECT_EQ(fired, GetParam().frames);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Counts, RepeatCount,
                         ::testing::Values(RepeatCase{0, {}}, RepeatCase{1, {6}},
                                           RepeatCase{3, {6, 12, 18}},
                                           RepeatCase{5, {6, 12, 18, 24, 30}}),
                         vp::test::PrintedName());

TEST_F(ActionTiming, RepeatForeverRestartsWithoutDrift) {
    std::vector<int> fired;
    int frame = 0;
    node->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(0.25f), CallFunc::create([&] { fired.push_back(frame); }))));
    // 10 s hold 40 rounds of 15 frames. If a restart lost or gained time, the error would add up
    // and the later calls would leave the multiples of 15.
    for (frame = 1; frame <= 600; ++frame)
        h.frames(1);
    ASSERT_EQ(fired.size(), 40u);
    for (size_t i = 0; i < fired.size(); ++i)
        EXPECT_EQ(fired[i], 15 * static_cast<int>(i + 1));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTiming, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    node->runAction(Spawn::create(MoveBy::create(0.5f, Vec2(100, 0)),
                                  MoveBy::create(1.0f, Vec2(0, 100)), FadeOut::create(0.25f)));
    // At 0.5 s the fade and the x move are over and y is halfway. The group counts as one running
    // action until its longest member ends in frame 60.
    h.frames(30);
    EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 50.0f, 1e-3);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    h.frames(30);
    EXPECT_NEAR(node->getPositionY(), 100.0f, 1e-4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, ScaleFadeAndVisibilityActionsReachTheirValues) {
    node->setScale(2);
    node->setOpacity(200);
    // ScaleBy multiplies the current scale of 2, giving 3 by 1 in frame 30, where Hide also runs.
    // The fade then goes from 200 to 100, and ScaleTo with duration 0, Place and Show all take
    // effect in its last frame, 60.
    node->runAction(Sequence::create(ScaleBy::create(0.5f, 1.5f, 0.5f), Hide::create(),
                                     FadeTo::create(0.5f, 100), ScaleTo::create(0, 3),
                                     Place::create(Vec2(7, 8)), Show::create()));
    h.frames(15);
    EXPECT_NEAR(node->getScaleX(), 2.5f, 1e-4);
    EXPECT_NEAR(node->getScaleY(), 1.5f, 1e-4);
    h.frames(15);
    EXPECT_EQ(node->getScaleX(), 3.0f);
    EXPECT_EQ(node->getScaleY(), 1.0f);
    EXPECT_FALSE(node->isVisible());
    h.frames(15);
    EXPECT_EQ(node->getOpacity(), 150);
    h.frames(15);
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_EQ(node->getScale(), 3.0f);
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTiming, MovesOfTheSameNodeAddUp) {
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    node->runAction(MoveBy::create(1.0f, Vec2(0, 60)));
    h.frames(30);
    // MoveBy has to add to the position it finds. If it wrote start plus progress, this shift
    // would be lost; instead y ends at 30 + 1000 + 30 = 1060.
    node->setPosition(node->getPosition() + Vec2(0, 1000));  // someone else moves it too
    h.frames(30);
    EXPECT_NEAR(node->getPositionX(), 60.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 1060.0f, 1e-3);
}

TEST_F(ActionTiming, CloneRunsTheSameScriptOnAnotherNode) {
    int calls = 0;
    auto* script =
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }));
    Node* other = Node::create();
    node->getParent()->addChild(other);
    node->runAction(script);
    // An action runs on one node at a time, so the second node needs a copy. The copied callback
    // refers to the same counter, which therefore reaches 2.
    other->runAction(script->clone());
    h.frames(30);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node->getPositionX(), 10.0f);
    EXPECT_EQ(other->getPositionX(), 10.0f);
}

}  // namespace
}  // namespace ve
