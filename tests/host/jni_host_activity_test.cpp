// The JNI host activity and native-method registration against a JNI environment without a
// JVM: silent skipping of failed lookups, released references, Java exceptions cleared and
// logged, and native entry points reaching the handlers of the table.
#if defined(VP_HOST_HAS_JNI)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeJni.h"
#include "LogCapture.h"
#include "host/NativeMethods.h"
#include "host/jni/JniHostActivity.h"
#include "host/jni/JniNatives.h"
#include "host/jni/JniStrings.h"
#include "vp_settings.h"

namespace vp::host {
namespace {

// Drives JniHostActivity and registerNativeMethods through FakeJni, which supplies a JNIEnv and
// records what is done with it as text events. A test declares classes, static methods or natives
// on the fake, makes its calls, and compares the answers with the events, the live local
// references and the captured log lines. The registration tests take the function pointers that
// the fake received and call them as Java would, which leads into the shared NativeMethods table.
// The string tests at the end need no fake.
const std::string kCls = vp::settings::kHostClass;

// The getter given to host reads jni, so jni is declared first and, as members are destroyed in
// reverse order, outlives it. TearDown adds reference and exception checks to every test of the
// fixture, so a test body need not repeat them.
class JniHostActivityTest : public ::testing::Test {
protected:
    test::FakeJni jni;
    JniHostActivity host{[this] { return jni.env(); }};

    void TearDown() override {
        EXPECT_EQ(jni.liveLocalRefs(), 0) << "every local reference is released";
        EXPECT_FALSE(jni.exceptionPending());
        // The zero count above could also come from a leak and a wrong release cancelling out, so
        // the events are searched for a bad release too.
        for (const std::string& e : jni.events) {
            EXPECT_EQ(e.find("PENDING"), std::string::npos) << e;
            EXPECT_NE(e, "BAD DeleteLocalRef");
        }
    }
};

// A missing class, a missing method and a method of another signature must look alike to the
// caller: false or nullopt, nothing logged and no exception left behind.
TEST_F(JniHostActivityTest, FailedLookupIsClearedAndSkippedWithoutAWord) {
    struct Case {
        const char* what;
        bool classExists;
        const char* declaredSignature;  // null: the method is absent
    };
    const std::vector<Case> cases = {
        {"no class", false, nullptr},
        {"no method", true, nullptr},
        {"method of another signature", true, "(I)V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh fake, so that methods and events of one case do not leak into the
        // next. The fixture's own jni stays untouched here.
        test::FakeJni fake;
        JniHostActivity activity([&] { return fake.env(); });
        if (c.classExists)
            fake.addClass(kCls);
        // The names exist but with signature (I)V, while the calls below ask for ()Z, ()V and
        // (Ljava/lang/String;)V. A lookup by name alone would find them and fail the test.
        if (c.declaredSignature) {
            for (const char* name : {"showApplovinFullAd", "showExitPop", "sharePhoto"}) {
                fake.addStaticMethod(kCls, name, c.declaredSignature, true);
            }
        }
        test::LogCapture log;
        EXPECT_FALSE(activity.hasStaticMethod(kCls, {"showExitPop", "()V"}));
        EXPECT_EQ(activity.callStaticBoolean(kCls, {"showApplovinFullAd", "()Z"}), std::nullopt);
        EXPECT_FALSE(activity.callStaticVoid(kCls, {"showExitPop", "()V"}));
        EXPECT_FALSE(activity.callStaticVoidString(kCls, {"sharePhoto", "(Ljava/lang/String;)V"},
                                                   "/data/Saved_Image.png"));
        EXPECT_TRUE(log.lines().empty());
        EXPECT_FALSE(fake.exceptionPending());
        EXPECT_EQ(fake.liveLocalRefs(), 0);
        int clears = 0;
        for (const std::string& e : fake.events) {
            // rfind with position 0 can match only at the start of the event, which makes this a
            // prefix test.
            EXPECT_EQ(e.rfind("Call ", 0), std::string::npos) << "nothing is called: " << e;
            EXPECT_EQ(e.find("PENDING"), std::string::npos) << e;
            // The comparison counts as 1 or 0, so clears ends up as the number of ExceptionClear
            // events.
            clears += e == "ExceptionClear";
        }
        // Four requests were made: one hasStaticMethod and three calls. Each stops at its first
        // failed lookup, so a missing class gives 4 clears as well, and not 8 from going on to
        // look for the method.
        EXPECT_EQ(clears, 4) << "one cleared lookup failure per call";
    }
}

// Class and method are looked up afresh for each request, and the class reference is released at
// the end of it. The exact event list pins this, so caching a class or method id would fail here.
TEST_F(JniHostActivityTest, CallsFindTheMethodCallItAndReleaseTheClass) {
    jni.addStaticMethod(kCls, "showApplovinFullAd", "()Z", true);
    jni.addStaticMethod(kCls, "showStartAppFullAd", "()Z", false);
    jni.addStaticMethod(kCls, "BannerLoad", "()V");

    EXPECT_TRUE(host.hasStaticMethod(kCls, {"showApplovinFullAd", "()Z"}));
    EXPECT_EQ(host.callStaticBoolean(kCls, {"showApplovinFullAd", "()Z"}), true);
    // A method that was found and returned false gives an optional holding false. That differs
    // from nullopt, which means there was no such method.
    EXPECT_EQ(host.callStaticBoolean(kCls, {"showStartAppFullAd", "()Z"}), false);
    EXPECT_TRUE(host.callStaticVoid(kCls, {"BannerLoad", "()V"}));

    // hasStaticMethod makes the first three events, with no Call among them. The three real calls
    // add four each, which gives 15.
    const std::vector<std::string> expected = {
        "FindClass " + kCls,
        "GetStaticMethodID " + kCls + ".showApplovinFullAd ()Z",
        "DeleteLocalRef " + kCls,
        "FindClass " + kCls,
        "GetStaticMethodID " + kCls + ".showApplovinFullAd ()Z",
        "Call showApplovinFullAd",
        "DeleteLocalRef " + kCls,
        "FindClass " + kCls,
        "GetStaticMethodID " + kCls + ".showStartAppFullAd ()Z",
        "Call showStartAppFullAd",
        "DeleteLocalRef " + kCls,
        "FindClass " + kCls,
        "GetStaticMethodID " + kCls + ".BannerLoad ()V",
        "Call BannerLoad",
        "DeleteLocalRef " + kCls,
    };
    EXPECT_EQ(jni.events, expected);
}

// The body checks only the text that arrives. That the Java string made for the argument is
// released shows in TearDown, through the count of live local references.
TEST_F(JniHostActivityTest, StringArgumentArrivesAsUtf16AndIsReleased) {
    jni.addStaticMethod(kCls, "sharePhoto", "(Ljava/lang/String;)V");
    EXPECT_TRUE(host.callStaticVoidString(kCls, {"sharePhoto", "(Ljava/lang/String;)V"},
                                          "/data/Saved_Image.png"));
    // Here é is two UTF-8 bytes but one UTF-16 unit, and the emoji is four bytes but a surrogate
    // pair. JNI's NewStringUTF expects modified UTF-8, which encodes such an emoji differently, so
    // plain UTF-8 has to be converted to UTF-16 first.
    EXPECT_TRUE(host.callStaticVoidString(kCls, {"sharePhoto", "(Ljava/lang/String;)V"},
                                          "/data/f\xC3\xA9te \xF0\x9F\x98\x80.png"));
    EXPECT_EQ(
        jni.stringArguments,
        (std::vector<std::u16string>{u"/data/Saved_Image.png", u"/data/f\u00e9te \U0001F600.png"}));
}

// The exception arises after the method was found, so the void calls still answer true and only
// the log tells of the failure. The exception must be cleared before further JNI work, as most JNI
// functions may not be called while one is pending.
TEST_F(JniHostActivityTest, JavaExceptionIsClearedAndLoggedAndTheCallCountsAsMade) {
    jni.addStaticMethod(kCls, "showExitPop", "()V", false, "java.lang.IllegalStateException: boom");
    // The declared result is true, so the false expected below has to come from the handling of
    // the exception.
    jni.addStaticMethod(kCls, "showApplovinFullAd", "()Z", true,
                        "java.lang.RuntimeException: no ads");
    jni.addStaticMethod(kCls, "sharePhoto", "(Ljava/lang/String;)V", false,
                        "java.lang.SecurityException: denied");
    test::LogCapture log;
    EXPECT_TRUE(host.callStaticVoid(kCls, {"showExitPop", "()V"}));
    EXPECT_EQ(host.callStaticBoolean(kCls, {"showApplovinFullAd", "()Z"}), false)
        << "a call that threw showed no ad";
    EXPECT_TRUE(host.callStaticVoidString(kCls, {"sharePhoto", "(Ljava/lang/String;)V"}, "/p.png"));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "host: Java exception in showExitPop: "
                               "java.lang.IllegalStateException: boom",
                               "host: Java exception in showApplovinFullAd: "
                               "java.lang.RuntimeException: no ads",
                               "host: Java exception in sharePhoto: "
                               "java.lang.SecurityException: denied",
                           }));
}

// The signature must fit the C++ method used, since calling a Java method through the JNI function
// for another return type or argument list is undefined. The check therefore comes before the
// class is even looked up.
TEST_F(JniHostActivityTest, SignatureOfAnotherShapeIsRefusedBeforeAnyLookup) {
    // This method does exist with signature ()Z, so the refusal of the first call cannot be
    // explained by a failed lookup.
    jni.addStaticMethod(kCls, "showExitPop", "()Z");
    test::LogCapture log;
    EXPECT_FALSE(host.callStaticVoid(kCls, {"showExitPop", "()Z"}));
    EXPECT_EQ(host.callStaticBoolean(kCls, {"showExitPop", "()V"}), std::nullopt);
    EXPECT_FALSE(host.callStaticVoidString(kCls, {"showExitPop", "()V"}, "x"));
    EXPECT_TRUE(jni.events.empty());
    // One line per refused call, unlike a failed lookup, which stays silent.
    EXPECT_EQ(log.lines().size(), 3u);
}

// Without an environment there is nothing to look up with, and the answers equal those for a
// missing method. Callers need no separate case for a thread that has no JNIEnv.
TEST(JniHostActivity, NoEnvironmentMeansNotFound) {
    JniHostActivity host([]() -> JNIEnv* { return nullptr; });
    EXPECT_FALSE(host.hasStaticMethod(kCls, {"showExitPop", "()V"}));
    EXPECT_EQ(host.callStaticBoolean(kCls, {"showApplovinFullAd", "()Z"}), std::nullopt);
    EXPECT_FALSE(host.callStaticVoid(kCls, {"showExitPop", "()V"}));
}

// The shared table lives as long as the process, so handlers set by one test would still answer in
// the next. Clearing it afterwards also drops handlers that refer to local variables of the
// finished test.
class JniNativesTest : public ::testing::Test {
protected:
    test::FakeJni jni;
    void SetUp() override { NativeMethods::shared().clear(); }
    void TearDown() override { NativeMethods::shared().clear(); }
    // Declares the natives from the same table that registration reads, so a method added to
    // kNativeMethods is declared here without further work.
    void declareAll() {
        for (const NativeMethodInfo& m : kNativeMethods) {
            jni.declareNative(kCls, std::string(m.name), m.jniSignature);
        }
    }
    // The key is the name, one space and the signature, such as "volumeOff ()V". An unknown key
    // gives null, and most callers cast and call the result directly, so the key has to match
    // exactly.
    void* entry(const char* nameAndSignature) {
        auto it = jni.registered.find(nameAndSignature);
        return it == jni.registered.end() ? nullptr : it->second;
    }
};

TEST_F(JniNativesTest, RegistersEveryNativeMethodWithItsSignature) {
    jni.addClass(kCls);
    declareAll();
    EXPECT_EQ(registerNativeMethods(jni.env(), kCls.c_str()), 9);
    std::vector<std::string> names;
    // The names come out sorted, whatever the order of registration. A space sorts before '1', so
    // "resetviewscale (F)V" stands before "resetviewscale1 ()V".
    for (const auto& [key, fn] : jni.registered) {
        names.push_back(key);
        EXPECT_NE(fn, nullptr);
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "initScaleVal ()Ljava/lang/String;",
                         "initStartApp ()Ljava/lang/String;",
                         "resetviewscale (F)V",
                         "resetviewscale1 ()V",
                         "rewardAdFailedCallback ()V",
                         "rewardAdSuccessCallback ()V",
                         "saveShareCallback ()V",
                         "volumeOff ()V",
                         "volumeOn ()V",
                     }));
    EXPECT_EQ(jni.liveLocalRefs(), 0);
}

// A native that the class does not declare costs only itself: 8 of the 9 register, one line is
// logged, and the exception is cleared before the next JNI call.
TEST_F(JniNativesTest, AMethodTheClassLacksIsLoggedAndTheOthersStillRegister) {
    jni.addClass(kCls);
    for (const NativeMethodInfo& m : kNativeMethods) {
        if (m.name != "volumeOn")
            jni.declareNative(kCls, std::string(m.name), m.jniSignature);
    }
    test::LogCapture log;
    EXPECT_EQ(registerNativeMethods(jni.env(), kCls.c_str()), 8);
    EXPECT_FALSE(jni.exceptionPending());
    ASSERT_EQ(log.lines().size(), 1u);
    // The log writes name and signature without a space between them, unlike the keys of
    // registered.
    EXPECT_NE(log.lines()[0].find("volumeOn()V"), std::string::npos) << log.lines()[0];
    for (const std::string& e : jni.events)
        EXPECT_EQ(e.find("PENDING"), std::string::npos) << e;
}

// No class was added to the fake. In contrast to the silent lookups of JniHostActivity, this
// failure is logged, and once for the class instead of once for each native.
TEST_F(JniNativesTest, MissingClassRegistersNothingAndSaysSo) {
    test::LogCapture log;
    EXPECT_EQ(registerNativeMethods(jni.env(), kCls.c_str()), 0);
    EXPECT_FALSE(jni.exceptionPending());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(kCls), std::string::npos);
}

TEST_F(JniNativesTest, EntryPointsReachTheHandlersOfTheSharedTable) {
    jni.addClass(kCls);
    declareAll();
    registerNativeMethods(jni.env(), kCls.c_str());
    std::vector<std::string> heard;
    NativeMethods& table = NativeMethods::shared();
    table.setStringHandler("initScaleVal", [] { return std::string("k\xC3\xA9y"); });
    table.setFloatHandler("resetviewscale", [&](float h) { heard.push_back(std::to_string(h)); });
    // Only natives without arguments take a void handler, so the kind is checked first. Each
    // handler owns a copy of its name and writes to heard, which must outlive the calls below.
    for (const NativeMethodInfo& m : kNativeMethods) {
        if (m.kind == NativeKind::NoArguments) {
            table.setVoidHandler(m.name,
                                 [&heard, name = std::string(m.name)] { heard.push_back(name); });
        }
    }

    using StringEntry = jstring (*)(JNIEnv*, jclass);
    using FloatEntry = void (*)(JNIEnv*, jclass, jfloat);
    using VoidEntry = void (*)(JNIEnv*, jclass);
    // The fake keeps plain pointers, so each entry has to be cast back to the C form of its
    // signature. A static native receives the environment and the class before its own arguments.
    jstring key = reinterpret_cast<StringEntry>(entry("initScaleVal ()Ljava/lang/String;"))(
        jni.env(), nullptr);
    EXPECT_EQ(test::FakeJni::text(key), u"k\u00e9y");
    // A JVM drops the returned local reference itself once the native has returned to Java. Called
    // from C++, the test has to do it.
    jni.env()->DeleteLocalRef(key);
    reinterpret_cast<FloatEntry>(entry("resetviewscale (F)V"))(jni.env(), nullptr, 96.0f);
    reinterpret_cast<VoidEntry>(entry("saveShareCallback ()V"))(jni.env(), nullptr);
    reinterpret_cast<VoidEntry>(entry("rewardAdFailedCallback ()V"))(jni.env(), nullptr);
    reinterpret_cast<VoidEntry>(entry("volumeOff ()V"))(jni.env(), nullptr);
    // std::to_string prints six decimals, so 96.0f is heard as "96.000000". The order also shows
    // that each entry point reached its own handler and no other.
    EXPECT_EQ(heard, (std::vector<std::string>{"96.000000", "saveShareCallback",
                                               "rewardAdFailedCallback", "volumeOff"}));
}

// SetUp emptied the table and no handler is set here, so both entry points run with nothing behind
// them.
TEST_F(JniNativesTest, EntryPointWithoutHandlerWarnsAndReturnsAnEmptyString) {
    jni.addClass(kCls);
    declareAll();
    registerNativeMethods(jni.env(), kCls.c_str());
    test::LogCapture log;
    using StringEntry = jstring (*)(JNIEnv*, jclass);
    using VoidEntry = void (*)(JNIEnv*, jclass);
    jstring id = reinterpret_cast<StringEntry>(entry("initStartApp ()Ljava/lang/String;"))(
        jni.env(), nullptr);
    ASSERT_NE(id, nullptr) << "Java gets a string, never null";
    EXPECT_EQ(test::FakeJni::text(id), u"");
    jni.env()->DeleteLocalRef(id);
    reinterpret_cast<VoidEntry>(entry("volumeOn ()V"))(jni.env(), nullptr);
    // One warning for initStartApp and one for volumeOn.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(JniStrings, Utf8ToUtf16) {
    // Both strings carry their length, which lets the last case hold a NUL. Built from a bare
    // literal, without the count of 3, it would stop after "a".
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // One malformed sequence gives one U+FFFD, not one per byte, and decoding goes on behind it:
    // C0 AF is two bytes and ED A0 80 is three, yet each yields a single mark. In E2 82 x the x is
    // kept, as it belongs to no sequence. Some literals are split because a hex escape takes all
    // hex digits that follow, so "\xFFb" would swallow the b.
    const std::vector<Case> cases = {
        {"", u""},
        {"/data/Saved_Image.png", u"/data/Saved_Image.png"},
        {"f\xC3\xA9te", u"f\u00e9te"},
        {"\xE2\x82\xAC", u"\u20ac"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"a\xFF"
         "b",
         u"a\uFFFD"
         u"b"},                       // byte that starts nothing
        {"a\xC3", u"a\uFFFD"},        // cut short at the end
        {"\xC0\xAF", u"\uFFFD"},      // overlong form of '/'
        {"\xED\xA0\x80", u"\uFFFD"},  // encoded surrogate
        {"\xE2\x82"
         "x",
         u"\uFFFDx"},  // cut short before an ASCII byte
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    }
}

// Well-formed text must survive both conversions unchanged. An unpaired surrogate has no UTF-8
// form, so it cannot round-trip.
TEST(JniStrings, Utf16ToUtf8RoundTripsAndReplacesUnpairedSurrogates) {
    for (std::string s :
         {"", "/data/Saved_Image.png", "f\xC3\xA9te \xE2\x82\xAC \xF0\x9F\x98\x80"}) {
        EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(s)), s);
    }
    // A high surrogate needs a low one behind it. Here a plain b follows, so the surrogate turns
    // into EF BF BD, the UTF-8 form of U+FFFD, and the b is kept.
    EXPECT_EQ(utf16ToUtf8(u"a\xD800"
                          u"b"),
              "a\xEF\xBF\xBD"
              "b");
    // A low surrogate with nothing before it is replaced in the same way.
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, u'\xDC00')), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vp::host

#endif  // VP_HOST_HAS_JNI
