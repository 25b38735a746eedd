// Host activity calls through JNI: lookup, call, exception handling and reference release.
#include "host/jni/JniHostActivity.h"

#include <utility>

#include "engine/base/Log.h"
#include "host/jni/HostClassLookup.h"
#include "host/jni/JavaVmHolder.h"
#include "host/jni/JniException.h"
#include "host/jni/JniStrings.h"

namespace vp::host {

JniHostActivity::JniHostActivity() : JniHostActivity(&JavaVmHolder::currentThreadEnv) {}

JniHostActivity::JniHostActivity(EnvSource envSource) : envSource_(std::move(envSource)) {}

std::optional<JniHostActivity::Method> JniHostActivity::find(const std::string& classPath,
                                                             const std::string& name,
                                                             const std::string& signature) {
    JNIEnv* env = envSource_ ? envSource_() : nullptr;
    if (!env)
        return std::nullopt;
    jclass cls = HostClassLookup::find(env, classPath);
    if (!cls)
        return std::nullopt;
    jmethodID id = env->GetStaticMethodID(cls, name.c_str(), signature.c_str());
    if (!id) {
        clearJavaException(env);
        env->DeleteLocalRef(cls);
        return std::nullopt;
    }
    return Method{env, cls, id};
}

void JniHostActivity::release(const Method& method) {
    method.env->DeleteLocalRef(method.cls);
}

bool JniHostActivity::hasStaticMethod(const std::string& classPath, const std::string& name,
                                      const std::string& signature) {
    std::optional<Method> method = find(classPath, name, signature);
    if (!method)
        return false;
    release(*method);
    return true;
}

std::optional<bool> JniHostActivity::callStaticBoolean(const std::string& classPath,
                                                       const std::string& name,
                                                       const std::string& signature) {
    if (signature != kBooleanSignature) {
        VE_LOGE("host", "callStaticBoolean %s with signature %s", name.c_str(), signature.c_str());
        return std::nullopt;
    }
    std::optional<Method> method = find(classPath, name, signature);
    if (!method)
        return std::nullopt;
    jboolean result = method->env->CallStaticBooleanMethod(method->cls, method->id);
    bool threw = clearAndLogJavaException(method->env, name);
    release(*method);
    return !threw && result == JNI_TRUE;
}

bool JniHostActivity::callStaticVoid(const std::string& classPath, const std::string& name,
                                     const std::string& signature) {
    if (signature != kVoidSignature) {
        VE_LOGE("host", "callStaticVoid %s with signature %s", name.c_str(), signature.c_str());
        return false;
    }
    std::optional<Method> method = find(classPath, name, signature);
    if (!method)
        return false;
    method->env->CallStaticVoidMethod(method->cls, method->id);
    clearAndLogJavaException(method->env, name);
    release(*method);
    return true;
}

bool JniHostActivity::callStaticVoidString(const std::string& classPath, const std::string& name,
                                           const std::string& signature,
                                           const std::string& argument) {
    if (signature != kVoidStringSignature) {
        VE_LOGE("host", "callStaticVoidString %s with signature %s", name.c_str(),
                signature.c_str());
        return false;
    }
    std::optional<Method> method = find(classPath, name, signature);
    if (!method)
        return false;
    JNIEnv* env = method->env;
    jstring string = newJavaString(env, argument);
    if (!string) {
        clearAndLogJavaException(env, name);
        release(*method);
        return false;
    }
    env->CallStaticVoidMethod(method->cls, method->id, string);
    clearAndLogJavaException(env, name);
    env->DeleteLocalRef(string);
    release(*method);
    return true;
}

}  // namespace vp::host
