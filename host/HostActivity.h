// The host activity as the game sees it: static methods of a class, reached by class path and
// a HostMethod (name and JNI signature together) and looked up on every call. A lookup that
// fails skips the call silently and tells the caller "not found"; the caller goes on. A call
// whose method has another signature than the kind of call is the caller's fault: it is
// logged here, once for every implementation, and made nowhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/HostMethods.h"

namespace vp::host {

// The only signatures the calls below accept; any other is a caller's fault and is logged.
inline constexpr std::string_view kBooleanSignature = "()Z";
inline constexpr std::string_view kVoidSignature = "()V";
inline constexpr std::string_view kVoidStringSignature = "(Ljava/lang/String;)V";

class HostActivity {
public:
    virtual ~HostActivity() = default;

    // Whether the class at `classPath` (slashes, "org/example/App") has a static method of
    // that name and signature.
    virtual bool hasStaticMethod(const std::string& classPath, const HostMethod& method) = 0;

    // Calls a static method of signature "()Z". Empty when the method was not found; false
    // when the host threw while running it.
    std::optional<bool> callStaticBoolean(const std::string& classPath, const HostMethod& method);

    // Calls a static method of signature "()V". False when the method was not found.
    bool callStaticVoid(const std::string& classPath, const HostMethod& method);

    // Calls a static method of signature "(Ljava/lang/String;)V" with `argument`. False when
    // the method was not found.
    bool callStaticVoidString(const std::string& classPath, const HostMethod& method,
                              const std::string& argument);

protected:
    // The calls above once the signature is known to fit the kind of call; each
    // implementation looks the method up and runs it.
    virtual std::optional<bool> invokeBoolean(const std::string& classPath,
                                              const HostMethod& method) = 0;
    virtual bool invokeVoid(const std::string& classPath, const HostMethod& method) = 0;
    virtual bool invokeVoidString(const std::string& classPath, const HostMethod& method,
                                  const std::string& argument) = 0;
};

// A host that has no methods at all: every call is "not found". Used when no host is installed.
class AbsentHostActivity final : public HostActivity {
public:
    bool hasStaticMethod(const std::string&, const HostMethod&) override { return false; }

private:
    std::optional<bool> invokeBoolean(const std::string&, const HostMethod&) override {
        return std::nullopt;
    }
    bool invokeVoid(const std::string&, const HostMethod&) override { return false; }
    bool invokeVoidString(const std::string&, const HostMethod&, const std::string&) override {
        return false;
    }
};

}  // namespace vp::host
