// Clearing and describing pending Java exceptions.
#include "host/jni/JniException.h"

#include <string>

#include "engine/base/Log.h"
#include "host/jni/JniStrings.h"

namespace vp::host {

namespace {

// The throwable's toString(), or a placeholder when even that fails.
std::string describe(JNIEnv* env, jthrowable throwable) {
    std::string text = "(no description)";
    jclass cls = env->GetObjectClass(throwable);
    jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto string = static_cast<jstring>(env->CallObjectMethod(throwable, toString));
        // toString() may itself throw or return null; in both cases the placeholder text stays.
        if (!env->ExceptionCheck() && string)
            text = javaStringToUtf8(env, string);
        if (string)
            env->DeleteLocalRef(string);
    }
    // Drops whatever GetMethodID or toString() left pending, so describing one exception never
    // leaves another behind.
    env->ExceptionClear();
    if (cls)
        env->DeleteLocalRef(cls);
    return text;
}

}  // namespace

bool clearJavaException(JNIEnv* env) {
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    return true;
}

bool clearAndLogJavaException(JNIEnv* env, std::string_view where) {
    if (!env->ExceptionCheck())
        return false;
    jthrowable throwable = env->ExceptionOccurred();
    // The order matters: ExceptionOccurred must fetch the throwable while it is still pending, and
    // the clear must come before describe, because JNI forbids most calls, GetMethodID and
    // CallObjectMethod among them, while an exception is pending.
    env->ExceptionClear();
    std::string text = throwable ? describe(env, throwable) : "(no description)";
    if (throwable)
        env->DeleteLocalRef(throwable);
    ve::Log::write(ve::LogLevel::Warning, "host",
                   "Java exception in " + std::string(where) + ": " + text);
    return true;
}

}  // namespace vp::host
