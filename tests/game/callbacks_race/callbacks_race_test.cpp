// Host callbacks racing frames: four threads call every native method of the host and fire
// every ad plug-in event (also for names the bridge ignores) while the game thread plays from
// the splash through the title, the girl selection and the map into every phase. Built with
// ThreadSanitizer (scripts/test.sh --tsan) it reports any unsynchronised access; in every build
// it checks that no callback was lost and that each one had its effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItem.h"
#include "game/app/GameGlobals.h"
#include "game/app/Phases.h"
#include "game/app/SavedKeys.h"
#include "game/menus/Level_Screen.h"
#include "game/menus/Level_Screen_Girl.h"
#include "game/menus/Main_Scrren.h"
#include "game/phases/dressup_photo/Dressup_View.h"
#include "game/services/CallbackQueue.h"
#include "game/services/SettingPanel.h"
#include "host/AdPlugin.h"
#include "host/NativeMethods.h"
#include "tests/support/game/GameHarness.h"
#include "tests/support/game/SceneSteps.h"
#include "vp_settings.h"

namespace {

using vp::host::AdEvent;
using vp::host::NativeKind;
using vp::test::GameHarness;
using vp::test::running;

constexpr int kThreads = 4;
constexpr std::array<AdEvent, 7> kEvents = {
    AdEvent::BannerReceived,      AdEvent::BannerFailed,       AdEvent::FullScreenWillPresent,
    AdEvent::FullScreenDismissed, AdEvent::FullScreenReceived, AdEvent::FullScreenFailed,
    AdEvent::AdClicked,
};
constexpr std::array<const char*, 3> kAdNames = {"home", "gameover", "elsewhere"};

// The game harness with frames paced to about a millisecond of wall time each, so the play
// lasts long enough for the host threads to land their calls between and during frames.
class PacedHarness : public GameHarness {
public:
    using GameHarness::GameHarness;

protected:
    void afterFrame() override {
        GameHarness::afterFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// What the callback threads did, counted so the game's side can be checked afterwards.
struct Fired {
    std::atomic<int> bannerReceivedHome{0};
    std::atomic<int> bannerFailedHome{0};
    std::atomic<int> nativeCalls{0};
    std::atomic<int> events{0};
    std::atomic<int> wrongStrings{0};
    std::atomic<int> unhandled{0};
};

// One host thread: every native method, then every event for every name, in a shuffled order,
// over and over until told to stop; now and then the banner's availability flips, as a plug-in
// that finished loading would.
void hostThread(PacedHarness& h, int index, const std::atomic<bool>& stop, Fired& fired) {
    std::mt19937 random(static_cast<uint32_t>(1000 + index));
    vp::host::NativeMethods& natives = vp::host::NativeMethods::shared();
    struct Job {
        int native = -1;  // index into kNativeMethods, or -1 for an event
        AdEvent event = AdEvent::AdClicked;
        const char* name = nullptr;
    };
    std::vector<Job> jobs;
    for (int i = 0; i < static_cast<int>(vp::host::kNativeMethods.size()); ++i)
        jobs.push_back({i});
    for (AdEvent event : kEvents)
        for (const char* name : kAdNames)
            jobs.push_back({-1, event, name});

    // At least one whole round, however soon the play ends.
    do {
        std::shuffle(jobs.begin(), jobs.end(), random);
        for (const Job& job : jobs) {
            if (job.native >= 0) {
                const vp::host::NativeMethodInfo& m = vp::host::kNativeMethods[job.native];
                bool handled = true;
                switch (m.kind) {
                    case NativeKind::ReturnsString: {
                        std::optional<std::string> answer = natives.callString(m.name);
                        handled = answer.has_value();
                        const std::string want = m.name == "initScaleVal"
                                                     ? vp::settings::kAppLovinSdkKey
                                                     : vp::settings::kStartAppAppId;
                        if (answer && *answer != want)
                            ++fired.wrongStrings;
                        break;
                    }
                    case NativeKind::TakesFloat:
                        // Banner heights from none to taller than the frame (ignored).
                        handled = natives.callFloat(m.name, static_cast<float>(random() % 1300));
                        break;
                    case NativeKind::NoArguments:
                        handled = natives.callVoid(m.name);
                        break;
                }
                if (!handled)
                    ++fired.unhandled;
                ++fired.nativeCalls;
            } else {
                if (!h.phone().ads.fire(job.event, job.name))
                    ++fired.unhandled;
                if (job.name == std::string("home")) {
                    if (job.event == AdEvent::BannerReceived)
                        ++fired.bannerReceivedHome;
                    if (job.event == AdEvent::BannerFailed)
                        ++fired.bannerFailedHome;
                }
                ++fired.events;
            }
            if (random() % 64 == 0)
                h.phone().ads.setAvailable("home", random() % 2 == 0);
            // A host calls often, not in a spin that would starve the game thread of a 2-core
            // machine.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    } while (!stop.load());
}

// The share buttons (the settings panel's, the dress-up camera): a share's capture fails without
// drawing, which this test keeps off, and the share paths have tests of their own.
std::vector<ve::Rect> shareButtons(const GameHarness& h) {
    std::vector<ve::Rect> boxes;
    for (SettingPanel* panel : h.findAll<SettingPanel>())
        if (ve::Node* share = panel->getButton(SettingPanel::kShareButton))
            boxes.push_back(GameHarness::worldBox(share));
    if (auto* dressup = running<Dressup_View>(h))
        if (dressup->getCameraButton())
            boxes.push_back(GameHarness::worldBox(dressup->getCameraButton()));
    return boxes;
}

// A few seconds of a player in a scene: taps and short drags at random design points.
void play(GameHarness& h, std::mt19937& random, float seconds) {
    for (float t = 0; t < seconds; t += 0.25f) {
        const ve::Vec2 at(static_cast<float>(random() % 640), static_cast<float>(random() % 1136));
        const ve::Vec2 to(at.x + 40, at.y + 60);
        bool onShare = false;
        for (const ve::Rect& box : shareButtons(h))
            onShare = onShare || box.containsPoint(at) || box.containsPoint(to);
        if (!onShare && random() % 3 == 0)
            h.drag(at, to, 4);
        else if (!onShare)
            h.tap(at);
        h.advance(0.25f);
    }
}

size_t count(const std::vector<std::string>& calls, const std::string& line) {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), line));
}

TEST(CallbacksRace, FourHostThreadsAgainstAWholePlay) {
    GameHarness::Options options;
    options.echoLevel = ve::LogLevel::Error;  // the ignored banner heights are warnings
    PacedHarness h(options);
    ASSERT_TRUE(h.launch());
    // The plug-in's listener is set 2.5 s into the splash: events before that find none.
    h.advance(2.5f);
    h.frames(1);
    ASSERT_TRUE(h.phone().ads.hasListener());
    // Every phase open on the map, so the play reaches all of them.
    for (int phase = 1; phase <= 5; ++phase)
        saved_keys::saveInt(saved_keys::phaseDone(phase), 1, h.store());
    h.takeHostCalls();

    std::atomic<bool> stop{false};
    Fired fired;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(hostThread, std::ref(h), i, std::cref(stop), std::ref(fired));

    std::mt19937 random(7);
    std::vector<std::string> reached;
    ASSERT_NE(running<Main_Scrren>(h), nullptr);
    h.advance(3.05f);
    h.tapNode(h.findImage("mainscreen_Play_2.png"));
    h.advance(1.6f);
    auto* girls = running<Level_Screen_Girl>(h);
    if (girls) {
        reached.push_back("girls");
        h.tap({341, 549});
        h.advance(1.1f);
    }
    for (int phase = 1; phase <= 5 && !testing::Test::HasFatalFailure(); ++phase) {
        Level_Screen* map = running<Level_Screen>(h);
        if (!map) {
            ve::Director::getInstance()->replaceScene(Level_Screen::createScene());
            h.frames(1);
            map = running<Level_Screen>(h);
        }
        ASSERT_NE(map, nullptr) << "phase " << phase;
        // Past the map's ad request (and any rate popup it put up).
        h.advance(1.0f);
        if (h.findByName("RatePopup"))
            h.back();
        h.advance(0.4f);
        h.tapNode(map->getPiece(phases::mapPiece(phase)));
        h.advance(1.1f);
        if (running<Level_Screen>(h) == nullptr)
            reached.push_back("phase " + std::to_string(phase));
        play(h, random, 4.0f);
        ve::Director::getInstance()->replaceScene(Level_Screen::createScene());
        h.frames(1);
    }

    stop = true;
    for (std::thread& t : threads)
        t.join();
    // What the threads queued last runs on the next frames.
    h.frames(2);

    std::printf(
        "host threads: %d native calls, %d plug-in events; %d \"home\" banners, %d failed\n",
        fired.nativeCalls.load(), fired.events.load(), fired.bannerReceivedHome.load(),
        fired.bannerFailedHome.load());
    EXPECT_EQ(reached, (std::vector<std::string>{"girls", "phase 1", "phase 2", "phase 3",
                                                 "phase 4", "phase 5"}));
    EXPECT_GE(fired.nativeCalls.load(),
              kThreads * static_cast<int>(vp::host::kNativeMethods.size()));
    EXPECT_EQ(fired.unhandled.load(), 0);
    EXPECT_EQ(fired.wrongStrings.load(), 0);
    // Every queued callback ran: each "home" banner received shows it once, each failure asks the
    // host for its own banner once (the scenes never ask for either).
    const std::vector<std::string> calls = h.takeHostCalls();
    EXPECT_EQ(count(calls, "AdMob.show home"), static_cast<size_t>(fired.bannerReceivedHome));
    EXPECT_EQ(count(calls, "BannerLoad"), static_cast<size_t>(fired.bannerFailedHome));
    // The saved results are ones the callbacks can leave.
    const int reward = h.store().getIntegerForKey(REWARD_AD);
    EXPECT_TRUE(reward == saved_keys::kRewardGranted || reward == saved_keys::kRewardFailed)
        << reward;
    const float ratio = h.store().getFloatForKey(saved_keys::kAdScaleRatio);
    EXPECT_TRUE(ratio > 0.0f && ratio <= 1.0f) << ratio;
    EXPECT_TRUE(h.unknownAssets().empty());
}

// Eight host threads calling unpaced, as a flooding host does, while the game plays its frames
// (ThreadSanitizer checks the queue under that load): the queue never holds more than its
// limit, each frame runs at most its share, and the game keeps playing its scenes.
TEST(CallbacksRace, EightUnpacedHostThreadsNeverOverfillTheQueue) {
    GameHarness::Options options;
    options.echoLevel = ve::LogLevel::Error;
    GameHarness h(options);
    ASSERT_TRUE(h.launch());
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            static const char* const kVoid[] = {"rewardAdSuccessCallback",
                                                "rewardAdFailedCallback",
                                                "resetviewscale1",
                                                "volumeOff",
                                                "volumeOn",
                                                "saveShareCallback"};
            vp::host::NativeMethods& natives = vp::host::NativeMethods::shared();
            for (unsigned i = static_cast<unsigned>(t); !stop.load(); ++i) {
                if (i % 7 == 6)
                    natives.callFloat("resetviewscale", static_cast<float>(i % 200));
                else
                    natives.callVoid(kVoid[i % 7]);
                ++calls;
            }
        });
    // The flood is on before the frames start, however busy the machine.
    while (calls.load() < 1000)
        std::this_thread::yield();
    size_t most = 0;
    for (int f = 0; f < 300; ++f) {
        h.frames(1);
        most = std::max(most, CallbackQueue::instance().size());
    }
    h.advance(4.0f);  // the splash hands over to the title meanwhile
    stop = true;
    for (std::thread& t : threads)
        t.join();
    h.frames(static_cast<int>(CallbackQueue::kLimit / CallbackQueue::kPerFrame) + 1);
    EXPECT_GT(calls.load(), 0);
    EXPECT_LE(most, CallbackQueue::kLimit);
    EXPECT_EQ(CallbackQueue::instance().size(), 0u);
    EXPECT_NE(running<Main_Scrren>(h), nullptr) << "the game played on";
}

}  // namespace
