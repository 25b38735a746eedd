// The simulated ad plug-in: recorded operations, configured answers and events at the listener.
#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <thread>
#include <vector>

#include "host/sim/SimulatedAdPlugin.h"
#include "host/sim/SimulatedHost.h"

namespace vp::host {
namespace {

// Writes down each event it hears as "method name".
class RecordingListener : public AdListener {
public:
    // Grows in step with threads: entry i of each belongs to the same event.
    std::vector<std::string> heard;
    std::vector<std::thread::id> threads;

    void onBannerReceived(const std::string& n) override { note("onBannerReceived", n); }
    void onBannerFailed(const std::string& n) override { note("onBannerFailed", n); }
    void onFullScreenWillPresent(const std::string& n) override {
        note("onFullScreenWillPresent", n);
    }
    void onFullScreenDismissed(const std::string& n) override { note("onFullScreenDismissed", n); }
    void onFullScreenReceived(const std::string& n) override { note("onFullScreenReceived", n); }
    void onFullScreenFailed(const std::string& n) override { note("onFullScreenFailed", n); }
    void onAdClicked(const std::string& n) override { note("onAdClicked", n); }

private:
    // Also stores the id of the thread that runs the callback, which is how a test tells where an
    // event was delivered. The vectors have no lock, so a test may read them once fire has
    // finished delivering.
    void note(const char* what, const std::string& name) {
        heard.push_back(std::string(what) + " " + name);
        threads.push_back(std::this_thread::get_id());
    }
};

// Implements only the four events the game handles.
class GameLikeListener : public AdListener {
public:
    // Shared by all four overrides. An event left to AdListener's own method does not change it.
    int events = 0;
    void onBannerReceived(const std::string&) override { ++events; }
    void onBannerFailed(const std::string&) override { ++events; }
    void onFullScreenWillPresent(const std::string&) override { ++events; }
    void onFullScreenDismissed(const std::string&) override { ++events; }
};

// The host and the plug-in write to the same CallLog, which is what gives their calls one common
// order. With separate logs the test could not tell that "showApplovinFullAd" came between the
// second cache and the show.
TEST(SimulatedAdPlugin, RecordsOperationsInOrderInterleavedWithTheHost) {
    CallLog log;
    NativeMethods natives;
    SimulatedHost host(log, natives);
    SimulatedAdPlugin ads(log);
    RecordingListener listener;

    ads.init();
    ads.setListener(&listener);
    ads.cache("gameover");
    ads.cache("home");
    host.callStaticBoolean(host.classPath(), {"showApplovinFullAd", "()Z"});
    // This query and the next must leave no line in the log, so neither appears in the expected
    // list.
    ads.isAvailable("gameover");
    ads.getBannerHeight("home");
    ads.show("gameover");
    host.callStaticBoolean(host.classPath(), {"showStartAppFullAd", "()Z"});
    ads.hide("home");
    // Detaching the listener is an operation too and is recorded with "none" in place of a name.
    ads.setListener(nullptr);

    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "AdMob.init",
                               "AdMob.setListener",
                               "AdMob.cache gameover",
                               "AdMob.cache home",
                               "showApplovinFullAd",
                               "AdMob.show gameover",
                               "showStartAppFullAd",
                               "AdMob.hide home",
                               "AdMob.setListener none",
                           }));
    EXPECT_TRUE(ads.isInitialized());
    EXPECT_FALSE(ads.hasListener());
}

// A name that was not configured answers false and 0. Settings are kept per name, so changing
// "home" must leave "gameover" at its defaults.
TEST(SimulatedAdPlugin, ReportsConfiguredAvailabilityAndBannerHeightPerName) {
    CallLog log;
    SimulatedAdPlugin ads(log);
    EXPECT_FALSE(ads.isAvailable("gameover"));
    EXPECT_FALSE(ads.isAvailable("home"));
    EXPECT_EQ(ads.getBannerHeight("home"), 0.0f);

    ads.setAvailable("home", true);
    ads.setBannerHeight("home", 96.0f);
    EXPECT_TRUE(ads.isAvailable("home"));
    EXPECT_FALSE(ads.isAvailable("gameover"));
    EXPECT_EQ(ads.getBannerHeight("home"), 96.0f);
    EXPECT_EQ(ads.getBannerHeight("gameover"), 0.0f);

    ads.setAvailable("home", false);
    EXPECT_FALSE(ads.isAvailable("home"));
    EXPECT_TRUE(log.calls().empty()) << "queries and configuration are not calls of the game";
}

// One row of the table below: the suffix of the test's name, the banner height in pixels and the
// expected answer.
struct FitCase {
    const char* name;
    float height;
    bool fits;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FitCase. The row "Usual" prints as "Usual (96 px)".
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name << " (" << c.height << " px)";
}

class BannerFits : public ::testing::TestWithParam<FitCase> {};

// The phone places a banner under the game's rule: 0 <= height < frame height.
TEST_P(BannerFits, OnAnElevenHundredThirtySixPixelFrame) {
    EXPECT_EQ(bannerFits(GetParam().height, 1136), GetParam().fits);
}

// The rows sit on both edges of the range for a frame of 1136: 0 and 1135 fit, -1 and 1136 do not.
// NaN compares false with every number, so it cannot satisfy 0 <= height, and infinity breaks the
// upper limit. The last argument uses name as the test suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Heights, BannerFits,
    ::testing::Values(FitCase{"None", 0, true}, FitCase{"Usual", 96, true},
                      FitCase{"OnePixelShortOfTheFrame", 1135, true},
                      FitCase{"AsTallAsTheFrame", 1136, false},
                      FitCase{"TallerThanTheFrame", 2000, false}, FitCase{"Negative", -1, false},
                      FitCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), false},
                      FitCase{"Infinite", std::numeric_limits<float>::infinity(), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimulatedAdPlugin, HandlerRunsOnEachRecordedOperation) {
    CallLog log;
    SimulatedAdPlugin ads(log);
    RecordingListener listener;
    ads.setListener(&listener);
    std::vector<std::string> seen;
    // Fires an event from inside the operation that is still being recorded, as a plug-in that
    // opens its ad at once would. The plug-in must therefore accept fire while its handler runs,
    // and the listener has heard the event by the time show returns.
    ads.setHandler([&](const HostCall& call) {
        seen.push_back(call.line());
        // The argument is optional. The comparison with "gameover" is false when it is empty, so
        // the dereference in the body is reached with a value present.
        if (call.method == "AdMob.show" && call.argument == "gameover") {
            ads.fire(AdEvent::FullScreenWillPresent, *call.argument);
        }
    });
    ads.cache("home");
    // A query does not run the handler, so seen holds two entries after three calls.
    ads.isAvailable("gameover");
    ads.show("gameover");
    EXPECT_EQ(seen, (std::vector<std::string>{"AdMob.cache home", "AdMob.show gameover"}));
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"onFullScreenWillPresent gameover"}));
}

TEST(SimulatedAdPlugin, EachEventReachesItsListenerMethodFromAnotherThread) {
    struct Case {
        AdEvent event;
        const char* name;
        const char* heard;
    };
    // The last row uses a name outside the usual two, to show that fire passes on whatever name it
    // is given.
    const std::vector<Case> cases = {
        {AdEvent::BannerReceived, "home", "onBannerReceived home"},
        {AdEvent::BannerFailed, "home", "onBannerFailed home"},
        {AdEvent::FullScreenWillPresent, "gameover", "onFullScreenWillPresent gameover"},
        {AdEvent::FullScreenDismissed, "gameover", "onFullScreenDismissed gameover"},
        {AdEvent::FullScreenReceived, "gameover", "onFullScreenReceived gameover"},
        {AdEvent::FullScreenFailed, "gameover", "onFullScreenFailed gameover"},
        {AdEvent::AdClicked, "home", "onAdClicked home"},
        {AdEvent::BannerReceived, "other", "onBannerReceived other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heard);
        CallLog log;
        SimulatedAdPlugin ads(log);
        RecordingListener listener;
        ads.setListener(&listener);
        // The listener is read straight after this call, so fire must not return before the
        // separate thread has delivered the event.
        EXPECT_TRUE(ads.fire(c.event, c.name, FromThread::Separate));
        EXPECT_EQ(listener.heard, std::vector<std::string>{c.heard});
        ASSERT_EQ(listener.threads.size(), 1u);
        // The test's own thread is still running, so its id cannot have been reused for the
        // delivering thread and unequal ids prove a different thread.
        EXPECT_NE(listener.threads[0], std::this_thread::get_id());
        // Ties adEventName to the listener's method names: "onAdClicked" and "home" must join to
        // "onAdClicked home".
        EXPECT_EQ(std::string(adEventName(c.event)) + " " + c.name, c.heard);
    }
}

// The result of fire says that a listener was attached, not that it acted on the event: these
// three return true although the counter stays at 0.
TEST(SimulatedAdPlugin, ListenerWithoutOptionalEventsIgnoresThem) {
    CallLog log;
    SimulatedAdPlugin ads(log);
    GameLikeListener listener;
    ads.setListener(&listener);
    for (AdEvent e : {AdEvent::FullScreenReceived, AdEvent::FullScreenFailed, AdEvent::AdClicked}) {
        EXPECT_TRUE(ads.fire(e, "gameover"));
    }
    EXPECT_EQ(listener.events, 0);
    // The counter-check: an event the listener does override raises the count, so the 0 above was
    // not caused by events getting lost.
    EXPECT_TRUE(ads.fire(AdEvent::FullScreenDismissed, "gameover"));
    EXPECT_EQ(listener.events, 1);
}

// Covers both ways of having no listener: none set yet, and one set and then taken away. The
// second uses a separate thread and must not reach the old listener.
TEST(SimulatedAdPlugin, EventWithoutListenerIsNotDelivered) {
    CallLog log;
    SimulatedAdPlugin ads(log);
    EXPECT_FALSE(ads.fire(AdEvent::BannerReceived, "home"));
    RecordingListener listener;
    ads.setListener(&listener);
    ads.setListener(nullptr);
    EXPECT_FALSE(ads.fire(AdEvent::BannerReceived, "home", FromThread::Separate));
    EXPECT_TRUE(listener.heard.empty());
}

}  // namespace
}  // namespace vp::host
