// JNI entry points of the native methods, their registration and the library's load step.
#include "host/jni/JniNatives.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "host/NativeMethods.h"
#include "host/jni/HostClassLookup.h"
#include "host/jni/JavaVmHolder.h"
#include "host/jni/JniException.h"
#include "host/jni/JniStrings.h"
#include "vp_settings.h"

namespace vp::host {

namespace {

// Binds Java native methods to C++ handlers, driven by the kNativeMethods table. At load time
// onJniLoad stores the VM, keeps the class loader and calls registerNativeMethods, which pairs
// each table row with a function pointer from entryFor. When Java later calls in, the entry for
// that row passes its name to NativeMethods::shared() inside guarded, so C++ exceptions stop
// there.
void warnUnhandled(std::string_view name) {
    ve::Log::write(ve::LogLevel::Warning, "host",
                   "native method " + std::string(name) + " called with no handler registered");
}

// A C++ exception must not unwind into the JVM's frames.
template <typename F>
void guarded(std::string_view name, F&& body) {
    try {
        // The body returns nothing; callers read their result from captured variables, which keep
        // their initial values if the handler throws.
        body();
    } catch (...) {
        ve::Log::write(ve::LogLevel::Error, "host",
                       "native method " + std::string(name) + " failed with an exception");
    }
}

template <size_t I>
jstring JNICALL stringEntry(JNIEnv* env, jclass) {
    constexpr std::string_view name = kNativeMethods[I].name;
    std::optional<std::string> value;
    guarded(name, [&] { value = NativeMethods::shared().callString(name); });
    if (!value) {
        warnUnhandled(name);
        // With no value, Java is given an empty string instead of null.
        value.emplace();
    }
    return newJavaString(env, *value);
}

template <size_t I>
void JNICALL floatEntry(JNIEnv*, jclass, jfloat argument) {
    constexpr std::string_view name = kNativeMethods[I].name;
    bool handled = false;
    guarded(name, [&] { handled = NativeMethods::shared().callFloat(name, argument); });
    if (!handled)
        warnUnhandled(name);
}

template <size_t I>
void JNICALL voidEntry(JNIEnv*, jclass) {
    constexpr std::string_view name = kNativeMethods[I].name;
    bool handled = false;
    guarded(name, [&] { handled = NativeMethods::shared().callVoid(name); });
    if (!handled)
        warnUnhandled(name);
}

template <size_t I>
void* entryFor() {
    constexpr NativeKind kind = kNativeMethods[I].kind;
    // The JVM calls the pointer without checking its C++ type, so the entry chosen by kind has to
    // agree with the row's jniSignature. A kind that is neither of the two tested gets the entry
    // without arguments.
    if constexpr (kind == NativeKind::ReturnsString) {
        return reinterpret_cast<void*>(&stringEntry<I>);
    } else if constexpr (kind == NativeKind::TakesFloat) {
        return reinterpret_cast<void*>(&floatEntry<I>);
    } else {
        return reinterpret_cast<void*>(&voidEntry<I>);
    }
}

template <size_t... I>
std::array<void*, sizeof...(I)> entries(std::index_sequence<I...>) {
    // The pack expands in index order, so element i belongs to kNativeMethods[i]; the registration
    // loop relies on that.
    return {entryFor<I>()...};
}

}  // namespace

int registerNativeMethods(JNIEnv* env, const char* classPath) {
    jclass cls = env->FindClass(classPath);
    if (!cls) {
        clearJavaException(env);
        VE_LOGE("host", "host class %s not found; no native methods registered", classPath);
        return 0;
    }
    static const std::array<void*, kNativeMethods.size()> table =
        entries(std::make_index_sequence<kNativeMethods.size()>());
    int registered = 0;
    for (size_t i = 0; i < kNativeMethods.size(); ++i) {
        // RegisterNatives needs null-terminated text, and this copy stays alive until the call is
        // over.
        const std::string name(kNativeMethods[i].name);
        JNINativeMethod method{const_cast<char*>(name.c_str()),
                               const_cast<char*>(kNativeMethods[i].jniSignature), table[i]};
        // One method per call confines a NoSuchMethodError to its own row. It is cleared before
        // the next round, since JNI calls must not go on with it pending.
        if (env->RegisterNatives(cls, &method, 1) == JNI_OK) {
            ++registered;
        } else {
            clearJavaException(env);
            VE_LOGW("host", "host class %s declares no native %s%s", classPath, name.c_str(),
                    kNativeMethods[i].jniSignature);
        }
    }
    env->DeleteLocalRef(cls);
    return registered;
}

jint onJniLoad(JavaVM* vm) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        VE_LOGE("host", "the Java VM gave no JNI environment");
        return JNI_ERR;
    }
    JavaVmHolder::setVm(vm);
    // Neither result is checked: when the host class is missing the library still loads, only
    // without its native methods.
    HostClassLookup::keepLoaderOf(env, vp::settings::kHostClass);
    registerNativeMethods(env, vp::settings::kHostClass);
    return JNI_VERSION_1_6;
}

}  // namespace vp::host
