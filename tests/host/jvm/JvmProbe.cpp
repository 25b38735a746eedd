// Test library that a real JVM loads for the round trip of the JNI host: its JNI_OnLoad
// registers recording handlers and the host's native methods, and its own natives (on the
// class VelvetProbe) call the host activity's static methods back through JniHostActivity,
// from the calling Java thread or from a new native thread.
#include <jni.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "host/NativeMethods.h"
#include "host/jni/JniHostActivity.h"
#include "host/jni/JniNatives.h"
#include "host/jni/JniStrings.h"
#include "vp_settings.h"

namespace {

// Connects a running JVM with the native host code in both directions and records what crosses.
// Loading the library sends log lines and calls from Java into two strings and then registers the
// natives. callHost goes the other way: it calls static methods of the host class and returns
// their outcomes as one text. One mutex guards both strings, because entries can come from more
// than one thread.
std::mutex mutex;
std::string heard;   // handler calls, "name;" each
std::string logged;  // log lines, "line|" each

// Text and end mark go in under one lock, so entries of two threads cannot mix. The mutex is not
// recursive, so a caller must not hold it already.
void note(std::string& into, const std::string& text, char end) {
    std::lock_guard lock(mutex);
    into += text;
    into += end;
}

// Keeps a method that answered false apart from one that was not found. A plain bool picks the
// overload below, where false means not found.
std::string asText(std::optional<bool> result) {
    return result ? (*result ? "true" : "false") : "missing";
}
std::string asText(bool called) {
    return called ? "called" : "missing";
}

std::string callHost() {
    // No environment is passed in, which lets this function run on a thread that Java did not
    // start.
    vp::host::JniHostActivity host;
    const std::string cls = vp::settings::kHostClass;
    std::string out;
    out +=
        "showApplovinFullAd=" + asText(host.callStaticBoolean(cls, {"showApplovinFullAd", "()Z"}));
    out +=
        " showStartAppFullAd=" + asText(host.callStaticBoolean(cls, {"showStartAppFullAd", "()Z"}));
    out += " BannerLoad=" + asText(host.callStaticVoid(cls, {"BannerLoad", "()V"}));
    out += " showLoadingBar=" + asText(host.callStaticVoid(cls, {"showLoadingBar", "()V"}));
    out += " hideLoadingBar=" + asText(host.callStaticVoid(cls, {"hideLoadingBar", "()V"}));
    out += " showExitPop=" + asText(host.callStaticVoid(cls, {"showExitPop", "()V"}));
    out += " sharePhoto=" +
           asText(host.callStaticVoidString(cls, {"sharePhoto", "(Ljava/lang/String;)V"},
                                            "/data/Saved_Image \xC3\xA9\xF0\x9F\x98\x80.png"));
    out += " otherClass=" +
           asText(host.callStaticVoid("org/example/NoSuchActivity", {"showExitPop", "()V"}));
    // The wrapping selects the overload that prints true or false. A bare bool would print called
    // or missing.
    out += " hasBannerUnLoad=" +
           asText(std::optional<bool>(host.hasStaticMethod(cls, {"BannerUnLoad", "()V"})));
    return out;
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    // The sink and the handlers are set before onJniLoad, so that lines logged during registration
    // are recorded too.
    ve::Log::setSink([](ve::LogLevel, const std::string& tag, const std::string& message) {
        note(logged, tag + ": " + message, '|');
    });
    vp::host::NativeMethods& table = vp::host::NativeMethods::shared();
    table.setStringHandler("initScaleVal",
                           [] { return std::string(vp::settings::kAppLovinSdkKey); });
    table.setStringHandler("initStartApp",
                           [] { return std::string("id-\xC3\xA9\xF0\x9F\x98\x80"); });
    table.setFloatHandler("resetviewscale",
                          [](float h) { note(heard, "resetviewscale " + std::to_string(h), ';'); });
    for (const vp::host::NativeMethodInfo& m : vp::host::kNativeMethods) {
        if (m.kind == vp::host::NativeKind::NoArguments) {
            table.setVoidHandler(m.name, [name = std::string(m.name)] { note(heard, name, ';'); });
        }
    }
    return vp::host::onJniLoad(vm);
}

extern "C" JNIEXPORT jstring JNICALL Java_VelvetProbe_callHost(JNIEnv* env, jclass,
                                                               jboolean fromNewThread) {
    std::string out;
    if (fromNewThread) {
        std::thread thread([&] { out = callHost(); });
        thread.join();
    } else {
        out = callHost();
    }
    // env belongs to the calling thread, so the string is made here and not in the new thread. The
    // join has already made out complete.
    return vp::host::newJavaString(env, out);
}

extern "C" JNIEXPORT jstring JNICALL Java_VelvetProbe_heard(JNIEnv* env, jclass) {
    // Held until the Java string is built, so heard cannot grow while it is read.
    std::lock_guard lock(mutex);
    return vp::host::newJavaString(env, heard);
}

extern "C" JNIEXPORT jstring JNICALL Java_VelvetProbe_logged(JNIEnv* env, jclass) {
    std::lock_guard lock(mutex);
    return vp::host::newJavaString(env, logged);
}
