// Host activity calls through JNI: lookup, call, exception handling and reference release.
#include "host/jni/JniHostActivity.h"

#include <utility>

#include "engine/base/Log.h"
#include "host/jni/HostClassLookup.h"
#include "host/jni/JavaVmHolder.h"
#include "host/jni/JniException.h"
#include "host/jni/JniStrings.h"

namespace vp::host {

// Makes static Java calls on a class named by its path. Each operation starts with find, which
// gathers the calling thread's JNIEnv, a class reference and a method id into a Method, and ends
// by passing that Method to release. Nothing is cached in between, so a Method belongs to the one
// call and the one thread that made it.
JniHostActivity::JniHostActivity() : JniHostActivity(&JavaVmHolder::currentThreadEnv) {}

JniHostActivity::JniHostActivity(EnvSource envSource) : envSource_(std::move(envSource)) {}

std::optional<JniHostActivity::Method> JniHostActivity::find(const std::string& classPath,
                                                             const HostMethod& hostMethod) {
    // An empty std::function throws when called, so it is treated like a source that has no
    // environment.
    JNIEnv* env = envSource_ ? envSource_() : nullptr;
    if (!env)
        return std::nullopt;
    jclass cls = HostClassLookup::find(env, classPath);
    if (!cls)
        return std::nullopt;
    const std::string name(hostMethod.name);
    const std::string signature(hostMethod.signature);
    jmethodID id = env->GetStaticMethodID(cls, name.c_str(), signature.c_str());
    // A failed lookup leaves a NoSuchMethodError pending, which has to go before further JNI work.
    // The class reference is dropped here because the caller receives no Method to release.
    if (!id) {
        clearJavaException(env);
        env->DeleteLocalRef(cls);
        return std::nullopt;
    }
    return Method{env, cls, id};
}

void JniHostActivity::release(const Method& method) {
    // A native thread that stays attached has no return to Java that would free its local
    // references, so without this they would pile up call after call.
    method.env->DeleteLocalRef(method.cls);
}

bool JniHostActivity::hasStaticMethod(const std::string& classPath, const HostMethod& hostMethod) {
    std::optional<Method> method = find(classPath, hostMethod);
    if (!method)
        return false;
    release(*method);
    return true;
}

std::optional<bool> JniHostActivity::invokeBoolean(const std::string& classPath,
                                                   const HostMethod& hostMethod) {
    std::optional<Method> method = find(classPath, hostMethod);
    if (!method)
        return std::nullopt;
    jboolean result = method->env->CallStaticBooleanMethod(method->cls, method->id);
    bool threw = clearAndLogJavaException(method->env, hostMethod.name);
    release(*method);
    // After a throw the returned value means nothing, so it is read as false; nullopt is kept for
    // a method that was not found.
    return !threw && result == JNI_TRUE;
}

bool JniHostActivity::invokeVoid(const std::string& classPath, const HostMethod& hostMethod) {
    std::optional<Method> method = find(classPath, hostMethod);
    if (!method)
        return false;
    method->env->CallStaticVoidMethod(method->cls, method->id);
    clearAndLogJavaException(method->env, hostMethod.name);
    release(*method);
    // True means the method was found and called, even when it threw.
    return true;
}

bool JniHostActivity::invokeVoidString(const std::string& classPath, const HostMethod& hostMethod,
                                       const std::string& argument) {
    std::optional<Method> method = find(classPath, hostMethod);
    if (!method)
        return false;
    JNIEnv* env = method->env;
    jstring string = newJavaString(env, argument);
    // The failed allocation left an exception pending, and the Java method must not be called in
    // that state.
    if (!string) {
        clearAndLogJavaException(env, hostMethod.name);
        release(*method);
        return false;
    }
    env->CallStaticVoidMethod(method->cls, method->id, string);
    clearAndLogJavaException(env, hostMethod.name);
    env->DeleteLocalRef(string);
    release(*method);
    return true;
}

}  // namespace vp::host
