// Scheduler timing contract: first runs, re-timing under a pending key, repeat counts, the dt
// handed to jobs, pausing off-stage, death with the node, and changes from inside callbacks.
#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "tests/support/CaseNames.h"
#include "tests/support/Harness.h"

namespace ve {
namespace {

using test::Harness;

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    // Runs `count` frames, keeping `frame` as the number of the frame being run.
    void run(int count) {
        for (int i = 0; i < count; ++i) {
            // Raised before the frame runs, so a callback records the frame it runs in, counted
            // from 1.
            ++frame;
            h.frames(1);
        }
    }
    Harness h;
    Scene* scene = nullptr;
    Node* node = nullptr;
    int frame = 0;
};

struct OnceCase {
    float delay;
    int frame;
};
void PrintTo(const OnceCase& c, std::ostream* os) {
    *os << "delay " << c.delay << " s";
}

class ScheduleOnce : public SchedulerTest, public ::testing::WithParamInterface<OnceCase> {};

TEST_P(ScheduleOnce, RunsOnceInTheFrameThatReachesTheDelay) {
    std::vector<int> runs;
    std::vector<float> dts;
    node->scheduleOnce(
        [&](float dt) {
            runs.push_back(frame);
            dts.push_back(dt);
        },
        GetParam().delay, "job");
    run(GetParam().frame + 30);
    EXPECT_EQ(runs, std::vector<int>{GetParam().frame});
    ASSERT_EQ(dts.size(), 1u);
    // The dt is the whole wait and not the last frame's step: a delay of 0.5 s gives 30 / 60. With
    // delay 0 it is still one frame, 1 / 60.
    EXPECT_NEAR(dts[0], GetParam().frame / 60.0, 1e-4) << "time since it was scheduled";
    EXPECT_FALSE(node->isScheduled("job"));
}

// The frame is the delay times 60, so 0.75 s gives 45; delay 0 still waits for the next frame, 1.
// The 10 s case would show rounding errors that add up over 600 frames.
INSTANTIATE_TEST_SUITE_P(Delays, ScheduleOnce,
                         ::testing::Values(OnceCase{0, 1}, OnceCase{0.1f, 6}, OnceCase{0.5f, 30},
                                           OnceCase{0.75f, 45}, OnceCase{1.0f, 60},
                                           OnceCase{2.5f, 150}, OnceCase{10.0f, 600}),
                         vp::test::PrintedName());

// The expected frame is retimeAt + second * 60, whatever first was: 12 + 45 = 57 in the first two
// cases.
struct RetimeCase {
    float first;   // delay of the first scheduling
    int retimeAt;  // frames run before scheduling again under the same key
    float second;  // delay of the second scheduling
    int expected;  // frame of the only run
};
void PrintTo(const RetimeCase& c, std::ostream* os) {
    *os << c.first << " s, then after " << c.retimeAt << " frames " << c.second << " s";
}

class Retime : public SchedulerTest, public ::testing::WithParamInterface<RetimeCase> {};

TEST_P(Retime, APendingKeyScheduledAgainFiresOnceAtTheNewTime) {
    std::vector<int> runs;
    auto job = [&](float) { runs.push_back(frame); };
    node->scheduleOnce(job, GetParam().first, "setTouche");
    run(GetParam().retimeAt);
    node->scheduleOnce(job, GetParam().second, "setTouche");
    // Brings the total to 200 frames, past the time of the first scheduling in every case (frame
    // 120 at the latest), so a run left over from it would show up.
    run(200 - GetParam().retimeAt);
    EXPECT_EQ(runs, std::vector<int>{GetParam().expected});
}

INSTANTIATE_TEST_SUITE_P(Cases, Retime,
                         ::testing::Values(
                             // 0.5 s then, 0.2 s later, 0.75 s: back 0.95 s after the first.
                             RetimeCase{0.5f, 12, 0.75f, 57}, RetimeCase{1.0f, 12, 0.75f, 57},
                             // Re-timed sooner than the first would have fired.
                             RetimeCase{2.0f, 30, 0.25f, 45},
                             // Re-timed at once: only the new delay counts.
                             RetimeCase{0.5f, 0, 1.0f, 60}),
                         vp::test::PrintedName());

TEST_F(SchedulerTest, SchedulingAgainAfterTheRunStartsANewJob) {
    std::vector<int> runs;
    auto job = [&](float) { runs.push_back(frame); };
    node->scheduleOnce(job, 0.1f, "k");
    run(10);
    // The key is free again since the run in frame 6, so this counts from frame 10: 10 + 6 = 16.
    node->scheduleOnce(job, 0.1f, "k");
    run(10);
    EXPECT_EQ(runs, (std::vector<int>{6, 16}));
}

struct RepeatCase {
    float interval;
    uint32_t repeat;
    // When above 0 it takes the place of the first interval and is not added to it: 0.1 s with a
    // delay of 0.5 s starts at frame 30, not 36.
    float delay;
    std::vector<int> frames;
};
void PrintTo(const RepeatCase& c, std::ostream* os) {
    *os << "every " << c.interval << " s, repeat " << c.repeat << ", delay " << c.delay << " s";
}

class RepeatRuns : public SchedulerTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatRuns, RepeatNRunsNPlusOneTimes) {
    std::vector<int> runs;
    node->schedule([&](float) { runs.push_back(frame); }, GetParam().interval, GetParam().repeat,
                   GetParam().delay, "rep");
    run(120);
    EXPECT_EQ(runs, GetParam().frames);
}

// With delay 0 the first run waits one interval, and interval 0 means a run each frame. The
// endless case lists four runs because the test stops after 120 frames, 2 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepeatRuns,
    ::testing::Values(RepeatCase{0.1f, 0, 0, {6}}, RepeatCase{0.1f, 2, 0, {6, 12, 18}},
                      RepeatCase{0.1f, 2, 0.5f, {30, 36, 42}}, RepeatCase{0, 3, 0, {1, 2, 3, 4}},
                      RepeatCase{0.5f, Scheduler::REPEAT_FOREVER, 0, {30, 60, 90, 120}},
                      RepeatCase{0.25f, 1, 1.5f, {90, 105}}),
    vp::test::PrintedName());

TEST_F(SchedulerTest, EachRunGetsTheTimeSinceThePreviousOne) {
    std::vector<float> dts;
    node->schedule([&](float dt) { dts.push_back(dt); }, 0.25f, 2, 1.0f, "dt");
    run(200);
    ASSERT_EQ(dts.size(), 3u);
    EXPECT_NEAR(dts[0], 1.0f, 1e-4);
    EXPECT_NEAR(dts[1], 0.25f, 1e-4);
    EXPECT_NEAR(dts[2], 0.25f, 1e-4);
}

TEST_F(SchedulerTest, JobsOfAnOffStageNodeWaitAndDieWithIt) {
    Node* off = Node::create();
    // The node has no parent to hold it while frames run; this reference also lets release() below
    // be what ends it.
    off->retain();
    int runs = 0;
    off->scheduleOnce([&](float) { ++runs; }, 0.5f, "later");
    run(60);
    EXPECT_EQ(runs, 0) << "never entered";
    scene->addChild(off);
    // The 60 frames spent off stage count for nothing: 0.5 s is 30 frames from addChild, so the
    // run comes with the 30th and not the 29th.
    run(29);
    EXPECT_EQ(runs, 0);
    run(1);
    EXPECT_EQ(runs, 1) << "time counts from entering";

    off->schedule([&](float) { ++runs; }, 0.1f, "again");
    // Without cleanup the job is kept and only paused, unlike the removal with cleanup in the next
    // test.
    scene->removeChild(off, false);
    run(60);
    EXPECT_EQ(runs, 1) << "paused while off-stage";
    EXPECT_TRUE(off->isScheduled("again"));
    size_t before = Director::getInstance()->getScheduler()->getJobCount();
    // Drops the last reference, as the scene has already let go, and the job count must fall by
    // the one job left.
    off->release();
    EXPECT_EQ(Director::getInstance()->getScheduler()->getJobCount(), before - 1);
}

TEST_F(SchedulerTest, CleanupUnschedulesTheSubtree) {
    Node* child = Node::create();
    node->addChild(child);
    int runs = 0;
    child->schedule([&](float) { ++runs; }, "tick");
    run(2);
    // Removing the parent must also stop the child's job. Neither node is used afterwards, as the
    // removal may have destroyed them.
    node->removeFromParentAndCleanup(true);
    run(5);
    EXPECT_EQ(runs, 2);
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleRescheduleAndAddJobs) {
    std::vector<std::string> log;
    node->schedule(
        [&](float) {
            log.push_back("self@" + std::to_string(frame));
            node->unschedule("self");
        },
        "self");
    node->schedule(
        [&](float) {
            // Both "other" and "victim" are due in frame 6. The first was scheduled earlier and
            // runs earlier, so "victim" is gone before its turn and never logs.
            log.push_back("other@" + std::to_string(frame));
            node->unschedule("other");
            node->unschedule("victim");
            // Delay 0 from inside a callback means the next frame, 7, not a later turn in this
            // one.
            node->scheduleOnce([&](float) { log.push_back("added@" + std::to_string(frame)); }, 0,
                               "added");
        },
        0.1f, "other");
    node->schedule([&](float) { log.push_back("victim@" + std::to_string(frame)); }, 0.1f,
                   "victim");
    node->scheduleOnce(
        [&](float) {
            log.push_back("again@" + std::to_string(frame));
            // Reuses the key of the job that is running, and the new job must not be taken away
            // when that one ends: 3 + 6 = 9.
            node->scheduleOnce([&](float) { log.push_back("again2@" + std::to_string(frame)); },
                               0.1f, "again");
        },
        0.05f, "again");
    run(20);
    EXPECT_EQ(log,
              (std::vector<std::string>{"self@1", "again@3", "other@6", "added@7", "again2@9"}));
}

TEST_F(SchedulerTest, ScheduleUpdateCallsUpdateEveryFrame) {
    struct Ticker : Node {
        VE_CREATE_FUNC(Ticker)
        float total = 0;
        int calls = 0;
        void update(float dt) override {
            total += dt;
            ++calls;
        }
    };
    Ticker* t = Ticker::create();
    scene->addChild(t);
    t->scheduleUpdate();
    run(30);
    EXPECT_EQ(t->calls, 30);
    EXPECT_NEAR(t->total, 0.5f, 1e-4);
    t->unscheduleUpdate();
    run(5);
    EXPECT_EQ(t->calls, 30);
}

}  // namespace
}  // namespace ve
