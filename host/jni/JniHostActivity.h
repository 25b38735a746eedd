// The host activity reached through JNI: every call finds the class by its path (see
// HostClassLookup) and the static method by name and signature, calls it and releases the class
// reference. A failed lookup is cleared and skipped without a word; an exception thrown by the
// Java side is cleared and logged.
#pragma once

#include <jni.h>

#include <functional>
#include <optional>
#include <string>

#include "host/HostActivity.h"

namespace vp::host {

class JniHostActivity final : public HostActivity {
public:
    // Where the calling thread's JNIEnv comes from; null means no call can be made.
    using EnvSource = std::function<JNIEnv*()>;

    // Uses JavaVmHolder::currentThreadEnv.
    JniHostActivity();
    explicit JniHostActivity(EnvSource envSource);

    bool hasStaticMethod(const std::string& classPath, const HostMethod& method) override;

private:
    struct Method {
        JNIEnv* env;
        jclass cls;  // local reference, released by release()
        jmethodID id;
    };
    // A Java exception makes the result false.
    std::optional<bool> invokeBoolean(const std::string& classPath,
                                      const HostMethod& method) override;
    bool invokeVoid(const std::string& classPath, const HostMethod& method) override;
    // The argument is handed over as a Java string converted from UTF-8.
    bool invokeVoidString(const std::string& classPath, const HostMethod& method,
                          const std::string& argument) override;
    std::optional<Method> find(const std::string& classPath, const HostMethod& method);
    static void release(const Method& method);

    EnvSource envSource_;
};

}  // namespace vp::host
