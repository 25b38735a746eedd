// JNI entry points of the engine glue: Java arguments checked and converted, ModuleRuntime
// called, its refusals thrown as Java exceptions.
#include "apps/module/EngineNatives.h"

#include <exception>
#include <string>

#include "apps/module/ModuleRuntime.h"
#include "engine/base/Log.h"
#include "host/AdPlugin.h"
#include "host/jni/JniException.h"
#include "host/jni/JniHostActivity.h"
#include "host/jni/JniStrings.h"

namespace vp::module {

namespace {

constexpr const char* kTag = "module";

// Leaves at most one exception pending. Throwing through JNI does not stop the native code:
// execution goes on until the entry point returns, so callers must return soon after this and make
// no further ordinary JNI calls.
void throwJava(JNIEnv* env, const char* exceptionClass, const std::string& message) {
    if (env->ExceptionCheck())
        return;  // the pending one says more
    jclass cls = env->FindClass(exceptionClass);
    if (!cls)
        return;  // NoClassDefFoundError is pending
    env->ThrowNew(cls, message.c_str());
    // DeleteLocalRef is one of the few JNI calls allowed while an exception is pending, so it may
    // follow ThrowNew.
    env->DeleteLocalRef(cls);
}

// Throws the refusal, if any; true when the call went through.
bool answer(JNIEnv* env, const Result& result) {
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when Refusal grows. A value with no case reaches the last return and gives false with
    // nothing thrown.
    switch (result.refusal) {
        case Refusal::None:
            return true;
        case Refusal::Argument:
            throwJava(env, "java/lang/IllegalArgumentException", result.message);
            return false;
        case Refusal::State:
            throwJava(env, "java/lang/IllegalStateException", result.message);
            return false;
    }
    return false;
}

// A C++ exception must not unwind into the VM's frames: it becomes an IllegalStateException.
template <typename F>
bool guarded(JNIEnv* env, const char* call, F&& body) {
    // The body returns a Result, which answer turns into an exception when it is a refusal. The
    // bool tells entry points with a return value whether they may go on to build Java objects;
    // after false they must return a dummy value at once.
    try {
        return answer(env, body());
    } catch (const std::exception& e) {
        VE_LOGE(kTag, "%s failed: %s", call, e.what());
        throwJava(env, "java/lang/IllegalStateException",
                  std::string(call) + " failed: " + e.what());
    } catch (...) {
        // Something thrown that is not a std::exception carries no what(), so only the call's name
        // can be reported.
        VE_LOGE(kTag, "%s failed with an exception", call);
        throwJava(env, "java/lang/IllegalStateException", std::string(call) + " failed");
    }
    return false;
}

// A folder argument: null is refused.
bool folderArgument(JNIEnv* env, jstring value, const char* what, std::string& out) {
    // Only null is caught here. An empty string passes and is refused later by
    // ModuleRuntime::create, which also ends as an IllegalArgumentException.
    if (!value) {
        throwJava(env, "java/lang/IllegalArgumentException",
                  std::string("create: the ") + what + " is null");
        return false;
    }
    out = host::javaStringToUtf8(env, value);
    return true;
}

void JNICALL create(JNIEnv* env, jclass, jint width, jint height, jstring writableFolder,
                    jstring assetFolder, jboolean drawing) {
    // The host activity through JNI; no AdMob plug-in in this process. Both live as long as the
    // library, which is never unloaded.
    static host::JniHostActivity jniHost;
    static host::AbsentAdPlugin noAds;
    CreateOptions options;
    options.host = &jniHost;
    options.ads = &noAds;
    options.width = width;
    options.height = height;
    // jboolean is a byte, not a bool; the comparison counts just JNI_TRUE as true.
    options.drawing = drawing == JNI_TRUE;
    // The || stops at the first null folder, so the second string is not converted while the first
    // one's exception is pending.
    if (!folderArgument(env, writableFolder, "writable folder", options.writableFolder) ||
        !folderArgument(env, assetFolder, "asset folder", options.assetFolder))
        return;
    // The lambda may capture the local options by reference because guarded runs it before
    // returning.
    guarded(env, "create", [&] { return ModuleRuntime::create(options); });
}

void JNICALL step(JNIEnv* env, jclass, jfloat seconds) {
    guarded(env, "step", [&] { return ModuleRuntime::step(seconds); });
}

// The touch phase is a template parameter because JNI calls a plain function pointer with no room
// for extra data. Each instantiation is a separate entry in kNatives. There is none for CANCELLED:
// Java cannot send it, and ModuleRuntime::pause makes it for the fingers still down.
template <ve::EventTouch::EventCode Code>
void JNICALL touch(JNIEnv* env, jclass, jint id, jfloat x, jfloat y) {
    guarded(env, "touch", [&] { return ModuleRuntime::touch(Code, id, x, y); });
}

void JNICALL backKey(JNIEnv* env, jclass) {
    guarded(env, "backKey", [] { return ModuleRuntime::backKey(); });
}

void JNICALL pause(JNIEnv* env, jclass) {
    guarded(env, "pause", [] { return ModuleRuntime::pause(); });
}

void JNICALL resume(JNIEnv* env, jclass) {
    guarded(env, "resume", [] { return ModuleRuntime::resume(); });
}

jstring JNICALL sceneLayerName(JNIEnv* env, jclass) {
    std::string name;
    // On a refusal the null is never seen as a value in Java, since the pending exception is
    // raised as soon as the native returns.
    if (!guarded(env, "sceneLayerName", [&] { return ModuleRuntime::sceneLayerName(name); }))
        return nullptr;
    return host::newJavaString(env, name);
}

jfloatArray JNICALL sceneScale(JNIEnv* env, jclass) {
    float scale[2] = {1, 1};
    if (!guarded(env, "sceneScale", [&] { return ModuleRuntime::sceneScale(scale[0], scale[1]); }))
        return nullptr;
    jfloatArray array = env->NewFloatArray(2);
    // NewFloatArray gives null with an OutOfMemoryError pending; returning that null lets the
    // error reach the Java caller.
    if (array)
        env->SetFloatArrayRegion(array, 0, 2, scale);
    return array;
}

jstring JNICALL storeText(JNIEnv* env, jclass) {
    std::string text;
    if (!guarded(env, "storeText", [&] { return ModuleRuntime::storeText(text); }))
        return nullptr;
    return host::newJavaString(env, text);
}

jboolean JNICALL isDrawing(JNIEnv* env, jclass) {
    bool drawing = false;
    // JNI_FALSE only fills the return slot here; the caller gets the exception, not "not drawing".
    if (!guarded(env, "isDrawing", [&] { return ModuleRuntime::isDrawing(drawing); }))
        return JNI_FALSE;
    return drawing ? JNI_TRUE : JNI_FALSE;
}

void JNICALL destroy(JNIEnv* env, jclass) {
    guarded(env, "destroy", [] { return ModuleRuntime::destroy(); });
}

// One row of the registration table: the Java method name, its JNI type descriptor and the C++
// function behind it.
struct Native {
    const char* name;
    const char* signature;
    void* entry;
};

// Name and descriptor must match the Java declaration exactly: parameter types in brackets, then
// the return type. For example (IFF)V is int, float, float returning void, which fits touch's id,
// x and y after the two standard JNI parameters. The cast to void* drops type checking, so a C++
// signature changed without its descriptor still compiles and breaks at the call.
const Native kNatives[] = {
    {"create", "(IILjava/lang/String;Ljava/lang/String;Z)V", reinterpret_cast<void*>(&create)},
    {"step", "(F)V", reinterpret_cast<void*>(&step)},
    {"touchBegan", "(IFF)V", reinterpret_cast<void*>(&touch<ve::EventTouch::EventCode::BEGAN>)},
    {"touchMoved", "(IFF)V", reinterpret_cast<void*>(&touch<ve::EventTouch::EventCode::MOVED>)},
    {"touchEnded", "(IFF)V", reinterpret_cast<void*>(&touch<ve::EventTouch::EventCode::ENDED>)},
    {"backKey", "()V", reinterpret_cast<void*>(&backKey)},
    {"pause", "()V", reinterpret_cast<void*>(&pause)},
    {"resume", "()V", reinterpret_cast<void*>(&resume)},
    {"sceneLayerName", "()Ljava/lang/String;", reinterpret_cast<void*>(&sceneLayerName)},
    {"sceneScale", "()[F", reinterpret_cast<void*>(&sceneScale)},
    {"storeText", "()Ljava/lang/String;", reinterpret_cast<void*>(&storeText)},
    {"isDrawing", "()Z", reinterpret_cast<void*>(&isDrawing)},
    {"destroy", "()V", reinterpret_cast<void*>(&destroy)},
};

}  // namespace

int registerEngineNatives(JNIEnv* env, const char* classPath) {
    jclass cls = env->FindClass(classPath);
    if (!cls) {
        // A failed FindClass leaves an exception pending. It is cleared because a missing engine
        // class is only logged: JNI_OnLoad ignores the count and the library still loads.
        host::clearJavaException(env);
        VE_LOGE(kTag, "engine class %s not found; no engine natives registered", classPath);
        return 0;
    }
    int registered = 0;
    for (const Native& n : kNatives) {
        // Some JNI headers declare these two fields as plain char*, hence the casts; the strings
        // are not written to.
        JNINativeMethod method{const_cast<char*>(n.name), const_cast<char*>(n.signature), n.entry};
        // Registered one at a time so that a method the class does not declare costs only itself.
        // If the class lacks storeText, the other twelve of the thirteen are still bound and 12 is
        // returned.
        if (env->RegisterNatives(cls, &method, 1) == JNI_OK) {
            ++registered;
        } else {
            // The failed registration leaves a NoSuchMethodError pending, which must go before the
            // loop makes its next JNI call.
            host::clearJavaException(env);
            VE_LOGW(kTag, "engine class %s declares no native %s%s", classPath, n.name,
                    n.signature);
        }
    }
    env->DeleteLocalRef(cls);
    return registered;
}

}  // namespace vp::module
