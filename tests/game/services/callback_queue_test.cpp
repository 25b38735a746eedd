// The host's callbacks as a flooding host sends them: repeats without meaning merged while they
// wait (rewards, banner reports), a limit that drops with one log line per flood, at most a
// frame's worth run per frame, and the saved keys of one frame's callbacks in one commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/app/GameGlobals.h"
#include "game/services/CallbackQueue.h"
#include "game/services/CommanBridge.h"
#include "tests/support/game/GameHarness.h"

namespace {

using vp::test::AdEvent;
using vp::test::GameHarness;

constexpr const char* kDropLine = "host callbacks arrive faster than the game runs them";

size_t count(const std::vector<std::string>& calls, const std::string& line) {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), line));
}

class CallbackQueueTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.launch());
        bridge = CommanBridge::getInstance();
        bridge->initAdPlugin();
        bridge->loadAdPlugin();
        ve::Director::getInstance()->replaceScene(ve::Scene::create());
        h.frames(1);
        h.takeHostCalls();
    }
    ve::Scene* scene() const { return ve::Director::getInstance()->getRunningScene(); }
    int reward() const { return h.store().getIntegerForKey(REWARD_AD); }

    GameHarness h;
    CommanBridge* bridge = nullptr;
};

// A second reward result before the first one ran is dropped: one result, one host message.
TEST_F(CallbackQueueTest, ASecondRewardBeforeTheFirstRanIsMerged) {
    bridge->Full_AD_SHOW();  // a failure of this request tells the player once
    h.takeHostCalls();
    for (int i = 0; i < 500; ++i) {
        h.hostCallback("rewardAdFailedCallback");
        h.hostCallback("rewardAdSuccessCallback");
    }
    h.frames(1);
    EXPECT_EQ(reward(), 2) << "the first result";
    EXPECT_EQ(h.takeHostCalls(), std::vector<std::string>{"Ads_No_Display"});
    // Once it ran, the next one counts again.
    h.hostCallback("rewardAdSuccessCallback");
    h.frames(1);
    EXPECT_EQ(reward(), 1);
}

// Banner reports waiting together: only the last one counts (one scale animation, its ratio).
TEST_F(CallbackQueueTest, WaitingBannerReportsMergeIntoTheLast) {
    for (int i = 0; i < 400; ++i) {
        h.hostCallbackFloat("resetviewscale", 96);
        h.hostCallback("resetviewscale1");
        h.hostCallbackFloat("resetviewscale", static_cast<float>(i % 7 * 10));
    }
    h.hostCallbackFloat("resetviewscale", 96);
    h.frames(1);
    EXPECT_FLOAT_EQ(h.store().getFloatForKey("AdScaleRatio"), 1.0f - 96.0f / 1136.0f);
    EXPECT_EQ(scene()->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(CallbackQueue::instance().size(), 0u);
}

// Eight threads flood the plug-in's events (never merged): the queue stops at its limit with
// one log line, each frame runs at most its share, every accepted one runs, and a later flood
// is told again.
TEST_F(CallbackQueueTest, AFloodStopsAtTheLimitWithOneLineAndFramesRunAFrameWorth) {
    auto flood = [&] {
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 200; ++i)
                    h.phone().ads.fire(AdEvent::BannerFailed, "home");
            });
        for (std::thread& t : threads)
            t.join();
    };
    flood();
    EXPECT_EQ(CallbackQueue::instance().size(), CallbackQueue::kLimit);
    EXPECT_EQ(h.countLogs(kDropLine), 1u);
    h.frames(1);
    EXPECT_EQ(count(h.takeHostCalls(), "BannerLoad"), CallbackQueue::kPerFrame);
    h.frames(static_cast<int>(CallbackQueue::kLimit / CallbackQueue::kPerFrame));
    EXPECT_EQ(count(h.takeHostCalls(), "BannerLoad"),
              CallbackQueue::kLimit - CallbackQueue::kPerFrame);
    EXPECT_EQ(CallbackQueue::instance().size(), 0u);
    flood();
    EXPECT_EQ(h.countLogs(kDropLine), 2u);
    h.frames(static_cast<int>(CallbackQueue::kLimit / CallbackQueue::kPerFrame));
    EXPECT_EQ(count(h.takeHostCalls(), "BannerLoad"), CallbackQueue::kLimit);
}

}  // namespace
