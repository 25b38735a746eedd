// The simulated host activity: what it records, what it finds, what it answers, and the
// callbacks it fires into the game.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "host/HostMethods.h"
#include "host/sim/SimulatedHost.h"
#include "vp_settings.h"

namespace vp::host {
namespace {

// GoogleTest builds a new fixture for each test, so recorded calls, handlers, missing marks and
// configured answers do not carry over from one test to the next.
class SimulatedHostTest : public ::testing::Test {
protected:
    const std::string cls = vp::settings::kHostClass;
    // The log and natives are declared before host because members are built in declaration order
    // and host is constructed from both.
    CallLog log;
    NativeMethods natives;
    SimulatedHost host{log, natives};

    bool callVoid(const HostMethod& m) { return host.callStaticVoid(cls, m); }
    // Three outcomes: std::nullopt when the call could not be made, otherwise the method's own
    // true or false.
    std::optional<bool> callBool(const HostMethod& m) { return host.callStaticBoolean(cls, m); }
};

TEST_F(SimulatedHostTest, RecordsEveryCallInOrderWithItsArgument) {
    // False is the answer of a Boolean method that was not configured. The call still counts as
    // made and is recorded.
    EXPECT_EQ(callBool(kShowApplovinFullAd), false);
    EXPECT_TRUE(callVoid(kShowLoadingBar));
    // In the signature, "(Ljava/lang/String;)V" is the JNI form for one String argument and no
    // result. The argument follows the method name in the recorded line.
    EXPECT_TRUE(host.callStaticVoidString(cls, {"sharePhoto", "(Ljava/lang/String;)V"},
                                          "/data/Saved_Image.png"));
    EXPECT_TRUE(callVoid(kBannerUnLoad));
    EXPECT_EQ(callBool(kShowStartAppFullAd), false);
    EXPECT_TRUE(callVoid(kShowExitPop));
    EXPECT_TRUE(callVoid(kAdsNoDisplay));
    EXPECT_TRUE(callVoid(kBannerLoad));
    // A second showLoadingBar, to show that repeated calls are kept as separate entries.
    EXPECT_TRUE(callVoid(kShowLoadingBar));
    EXPECT_TRUE(callVoid(kHideLoadingBar));

    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "showApplovinFullAd",
                               "showLoadingBar",
                               "sharePhoto /data/Saved_Image.png",
                               "BannerUnLoad",
                               "showStartAppFullAd",
                               "showExitPop",
                               "Ads_No_Display",
                               "BannerLoad",
                               "showLoadingBar",
                               "hideLoadingBar",
                           }));
    ASSERT_EQ(log.calls()[2].argument, "/data/Saved_Image.png");
    EXPECT_EQ(log.calls()[2].method, "sharePhoto");
    // A call without an argument holds std::nullopt, not an empty string.
    EXPECT_EQ(log.calls()[0].argument, std::nullopt);
}

// takeSinceLast moves a mark forward and returns what came after the previous mark: two calls,
// then none, then one. calls() ignores the mark and still holds all three.
TEST_F(SimulatedHostTest, TakeSinceLastReturnsOnlyTheNewCalls) {
    callVoid(kShowExitPop);
    callVoid(kShowLoadingBar);
    auto first = log.takeSinceLast();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1].line(), "showLoadingBar");
    EXPECT_TRUE(log.takeSinceLast().empty());
    callVoid(kBannerLoad);
    auto second = log.takeSinceLast();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].line(), "BannerLoad");
    EXPECT_EQ(log.calls().size(), 3u) << "taking does not forget";
}

TEST_F(SimulatedHostTest, MissingMethodIsNotFoundNotRecordedAndNotLogged) {
    test::LogCapture capture;
    for (const HostMethod& m : kHostMethods)
        host.setMissing(m.name);
    for (const HostMethod& m : kHostMethods) {
        SCOPED_TRACE(std::string(m.name));
        EXPECT_FALSE(host.hasStaticMethod(cls, m));
        // Each method must go through the call that fits its signature. A mismatch is refused with
        // a log line, as a later test shows, and would break the check that nothing was logged.
        if (m.result == HostResult::Boolean) {
            EXPECT_EQ(callBool(m), std::nullopt);
        } else if (m.signature == kVoidSignature) {
            EXPECT_FALSE(callVoid(m));
        } else {
            EXPECT_FALSE(host.callStaticVoidString(cls, m, "/p.png"));
        }
    }
    EXPECT_TRUE(log.calls().empty());
    EXPECT_TRUE(capture.lines().empty());
}

// The missing mark can be undone. The first call finds nothing and leaves no line, so the log
// holds the StartApp call and the AppLovin call made after the mark was lifted.
TEST_F(SimulatedHostTest, MarkingOneMethodMissingLeavesTheOthers) {
    host.setMissing("showApplovinFullAd");
    host.setBooleanResult("showStartAppFullAd", true);
    EXPECT_EQ(callBool(kShowApplovinFullAd), std::nullopt);
    EXPECT_EQ(callBool(kShowStartAppFullAd), true);
    host.setMissing("showApplovinFullAd", false);
    EXPECT_EQ(callBool(kShowApplovinFullAd), false);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"showStartAppFullAd", "showApplovinFullAd"}));
}

TEST_F(SimulatedHostTest, LookupNeedsClassNameAndSignatureToMatch) {
    struct Case {
        std::string cls, name, sig;
        bool found;
    };
    // The first row is the match; the others spoil one part each: the class, the capitals of the
    // name, the result type, the argument list, and a name the host does not have.
    const std::vector<Case> cases = {
        {cls, "showExitPop", "()V", true},  {"org/other/Activity", "showExitPop", "()V", false},
        {cls, "showexitpop", "()V", false}, {cls, "showExitPop", "()Z", false},
        {cls, "sharePhoto", "()V", false},  {cls, "openStore", "()V", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls + " " + c.name + " " + c.sig);
        EXPECT_EQ(host.hasStaticMethod(c.cls, {c.name, c.sig}), c.found);
    }
    EXPECT_FALSE(host.callStaticVoid("org/other/Activity", {"showExitPop", "()V"}));
    EXPECT_TRUE(log.calls().empty());
}

// Here the methods exist with exactly these signatures, so the lookup is not what fails: the
// caller used the entry point for another shape. Unlike a missing method, this is logged, once per
// attempt, and the call is not recorded.
TEST_F(SimulatedHostTest, CallWithASignatureOfAnotherShapeIsRefusedAndLogged) {
    test::LogCapture capture;
    EXPECT_EQ(host.callStaticBoolean(cls, {"showExitPop", "()V"}), std::nullopt);
    EXPECT_FALSE(host.callStaticVoid(cls, {"showApplovinFullAd", "()Z"}));
    EXPECT_FALSE(host.callStaticVoidString(cls, {"showExitPop", "()V"}, "x"));
    EXPECT_TRUE(log.calls().empty());
    EXPECT_EQ(capture.lines().size(), 3u);
}

TEST_F(SimulatedHostTest, BooleanMethodsAnswerWhatWasConfigured) {
    EXPECT_EQ(callBool(kShowApplovinFullAd), false) << "default";
    // A configured answer holds until it is set again and touches this method alone.
    host.setBooleanResult("showApplovinFullAd", true);
    EXPECT_EQ(callBool(kShowApplovinFullAd), true);
    EXPECT_EQ(callBool(kShowStartAppFullAd), false);
    host.setBooleanResult("showApplovinFullAd", false);
    EXPECT_EQ(callBool(kShowApplovinFullAd), false);

    // Each refused setting is logged: BannerLoad exists but has no Boolean result, and
    // noSuchMethod is unknown to both setters.
    test::LogCapture capture;
    EXPECT_FALSE(host.setBooleanResult("BannerLoad", true));
    EXPECT_FALSE(host.setBooleanResult("noSuchMethod", true));
    EXPECT_FALSE(host.setMissing("noSuchMethod"));
    EXPECT_EQ(capture.lines().size(), 3u);
}

TEST_F(SimulatedHostTest, HandlerSeesTheRecordedCallAndMayDecideTheResult) {
    std::vector<std::string> seen;
    // "after 1" shows that the call is already in the log when its handler runs. The answer is
    // read after the handler, so the value set here decides this very call, which returns true
    // instead of the default false.
    host.setHandler("showApplovinFullAd", [&](const HostCall& call) {
        seen.push_back(call.line() + " after " + std::to_string(log.calls().size()));
        host.setBooleanResult("showApplovinFullAd", true);
    });
    host.setHandler("sharePhoto", [&](const HostCall& call) { seen.push_back(call.line()); });
    EXPECT_EQ(callBool(kShowApplovinFullAd), true);
    host.callStaticVoidString(cls, kSharePhoto, "/a b.png");
    // Has no handler of its own, so seen must stay at two entries.
    callVoid(kShowExitPop);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"showApplovinFullAd after 1", "sharePhoto /a b.png"}));
}

// The callback is nested: callStaticVoidString runs the handler, which calls back into natives
// before the host call returns. The host must therefore allow callNative while one of its handlers
// is running.
TEST_F(SimulatedHostTest, HandlerMayFireACallbackIntoTheGame) {
    std::vector<std::string> events;
    natives.setVoidHandler("saveShareCallback", [&] { events.push_back("share done"); });
    host.setHandler("sharePhoto", [&](const HostCall&) {
        events.push_back("sheet");
        EXPECT_TRUE(host.callNative("saveShareCallback"));
    });
    host.callStaticVoidString(cls, kSharePhoto, "/p.png");
    EXPECT_EQ(events, (std::vector<std::string>{"sheet", "share done"}));
}

TEST_F(SimulatedHostTest, CallbacksFromAnotherThreadReachTheRegisteredHandlers) {
    // The test's thread plays the game thread; the ids collected by the handlers are compared with
    // it.
    const std::thread::id game = std::this_thread::get_id();
    std::vector<std::string> heard;
    std::vector<std::thread::id> threads;
    // Stores a thread id but no text, so heard ends up one entry shorter than threads.
    natives.setStringHandler("initScaleVal", [&] {
        threads.push_back(std::this_thread::get_id());
        return std::string(vp::settings::kAppLovinSdkKey);
    });
    natives.setFloatHandler("resetviewscale", [&](float h) {
        threads.push_back(std::this_thread::get_id());
        // The cast to int drops the decimals, giving "resetviewscale 96".
        heard.push_back("resetviewscale " + std::to_string(static_cast<int>(h)));
    });
    for (const char* name : {"resetviewscale1", "rewardAdSuccessCallback", "rewardAdFailedCallback",
                             "volumeOff", "volumeOn", "saveShareCallback"}) {
        // The name is captured by value because the loop variable is gone by the time the handler
        // runs. The rest is by reference and outlives the calls.
        natives.setVoidHandler(name, [&, name] {
            threads.push_back(std::this_thread::get_id());
            heard.push_back(name);
        });
    }

    EXPECT_EQ(host.callNativeString("initScaleVal", FromThread::Separate),
              vp::settings::kAppLovinSdkKey);
    EXPECT_TRUE(host.callNativeFloat("resetviewscale", 96.0f, FromThread::Separate));
    // Fired in another order than registered, so heard proves the order of the calls. The vectors
    // are not locked, which means that each call must have finished on its thread before the next
    // one starts.
    for (const char* name : {"rewardAdFailedCallback", "volumeOff", "volumeOn",
                             "rewardAdSuccessCallback", "resetviewscale1", "saveShareCallback"}) {
        EXPECT_TRUE(host.callNative(name, FromThread::Separate)) << name;
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"resetviewscale 96", "rewardAdFailedCallback",
                                               "volumeOff", "volumeOn", "rewardAdSuccessCallback",
                                               "resetviewscale1", "saveShareCallback"}));
    // One string, one float and six void callbacks make eight.
    ASSERT_EQ(threads.size(), 8u);
    for (std::thread::id id : threads)
        EXPECT_NE(id, game);

    EXPECT_FALSE(host.callNativeString("initStartApp", FromThread::Separate).has_value())
        << "no handler registered";
    // With FromThread::Caller the handler runs on the calling thread, so the newest id is the
    // game's.
    EXPECT_TRUE(host.callNative("volumeOn", FromThread::Caller));
    EXPECT_EQ(threads.back(), game);
}

}  // namespace
}  // namespace vp::host
