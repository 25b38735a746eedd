// The native-method table: registration by name and kind, and calls from other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "host/NativeMethods.h"

namespace vp::host {
namespace {

// Offers every method all three kinds of handler. One setter must accept and the other two must
// refuse, which is why two log lines are expected per method. The table and the log capture are
// rebuilt for each method, so a handler or a line left by the previous one cannot make the checks
// pass.
TEST(NativeMethods, EveryMethodAcceptsOnlyAHandlerOfItsOwnKind) {
    for (const NativeMethodInfo& info : kNativeMethods) {
        SCOPED_TRACE(std::string(info.name));
        NativeMethods table;
        test::LogCapture log;
        bool asString = table.setStringHandler(info.name, [] { return std::string("x"); });
        bool asFloat = table.setFloatHandler(info.name, [](float) {});
        bool asVoid = table.setVoidHandler(info.name, [] {});
        EXPECT_EQ(asString, info.kind == NativeKind::ReturnsString);
        EXPECT_EQ(asFloat, info.kind == NativeKind::TakesFloat);
        EXPECT_EQ(asVoid, info.kind == NativeKind::NoArguments);
        EXPECT_EQ(log.lines().size(), 2u) << "each refused registration is logged";
        EXPECT_TRUE(table.hasHandler(info.name));
    }
}

// The lookup is case-sensitive: this name differs from "resetviewscale", used below, in capitals
// alone. FAIL() inside the handler turns any call that gets through into a test failure.
TEST(NativeMethods, UnknownNameIsRefusedAndNeverCalled) {
    NativeMethods table;
    test::LogCapture log;
    EXPECT_FALSE(table.setVoidHandler("resetViewScale", [] { FAIL(); }));
    EXPECT_FALSE(table.callVoid("resetViewScale"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("resetViewScale"), std::string::npos);
}

TEST(NativeMethods, CallsReachTheHandlerOfThatNameOnly) {
    NativeMethods table;
    std::vector<std::string> heard;
    table.setStringHandler("initScaleVal", [] { return std::string("sdk-key"); });
    table.setStringHandler("initStartApp", [] { return std::string("123456789"); });
    // std::to_string prints a float with six decimals, so 96.0f is heard as "resetviewscale
    // 96.000000".
    table.setFloatHandler("resetviewscale",
                          [&](float h) { heard.push_back("resetviewscale " + std::to_string(h)); });
    table.setVoidHandler("volumeOff", [&] { heard.push_back("volumeOff"); });
    table.setVoidHandler("volumeOn", [&] { heard.push_back("volumeOn"); });

    EXPECT_EQ(table.callString("initScaleVal"), "sdk-key");
    EXPECT_EQ(table.callString("initStartApp"), "123456789");
    EXPECT_TRUE(table.callFloat("resetviewscale", 96.0f));
    // Called in the reverse order of registration, so the expected list proves call order.
    EXPECT_TRUE(table.callVoid("volumeOn"));
    EXPECT_TRUE(table.callVoid("volumeOff"));
    EXPECT_EQ(heard,
              (std::vector<std::string>{"resetviewscale 96.000000", "volumeOn", "volumeOff"}));
}

TEST(NativeMethods, MissingHandlerOrWrongKindReportsNotHandled) {
    NativeMethods table;
    table.setVoidHandler("volumeOn", [] {});
    EXPECT_FALSE(table.callVoid("saveShareCallback"));
    // std::nullopt means that no string handler answered, which keeps that case apart from a
    // handler that returns an empty string.
    EXPECT_EQ(table.callString("initScaleVal"), std::nullopt);
    EXPECT_FALSE(table.callFloat("volumeOn", 1.0f));
    EXPECT_EQ(table.callString("volumeOn"), std::nullopt);

    // Registering nullptr takes the earlier handler away.
    table.setVoidHandler("volumeOn", nullptr);
    EXPECT_FALSE(table.hasHandler("volumeOn"));
    EXPECT_FALSE(table.callVoid("volumeOn"));

    table.setVoidHandler("volumeOff", [] {});
    table.clear();
    EXPECT_FALSE(table.callVoid("volumeOff"));
}

TEST(NativeMethods, HandlerMayReplaceItselfWhileRunning) {
    NativeMethods table;
    int first = 0, second = 0;
    // The outer handler swaps itself out in the middle of its own call, so the table must cope
    // with a registration while a call is in progress. The first call raises first, the next one
    // second.
    table.setVoidHandler("saveShareCallback", [&] {
        ++first;
        table.setVoidHandler("saveShareCallback", [&] { ++second; });
    });
    EXPECT_TRUE(table.callVoid("saveShareCallback"));
    EXPECT_TRUE(table.callVoid("saveShareCallback"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(NativeMethods, ConcurrentCallersAndRegistrationsAllReachAHandler) {
    NativeMethods table;
    // Atomic because handlers run on four threads at once.
    std::atomic<int> calls{0};
    table.setVoidHandler("rewardAdSuccessCallback", [&] { ++calls; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                EXPECT_TRUE(table.callVoid("rewardAdSuccessCallback"));
        });
    }
    // Re-registers while the threads are calling. Old and new handlers raise the same counter, so
    // the total is 4 x 500 = 2000 whichever one a call meets.
    for (int i = 0; i < 200; ++i) {
        table.setVoidHandler("rewardAdSuccessCallback", [&] { ++calls; });
    }
    // Joined before the total is read and before table and calls, which the threads hold by
    // reference, go out of scope.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(calls.load(), 2000);
}

}  // namespace
}  // namespace vp::host
