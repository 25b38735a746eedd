// The host activity as the game sees it: static methods of a class, reached by class path,
// name and JNI signature and looked up on every call. A lookup that fails skips the call
// silently and tells the caller "not found"; the caller goes on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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
    virtual bool hasStaticMethod(const std::string& classPath, const std::string& name,
                                 const std::string& signature) = 0;

    // Calls a static method of signature "()Z". Empty when the method was not found; false
    // when the host threw while running it.
    virtual std::optional<bool> callStaticBoolean(const std::string& classPath,
                                                  const std::string& name,
                                                  const std::string& signature) = 0;

    // Calls a static method of signature "()V". False when the method was not found.
    virtual bool callStaticVoid(const std::string& classPath, const std::string& name,
                                const std::string& signature) = 0;

    // Calls a static method of signature "(Ljava/lang/String;)V" with `argument`. False when
    // the method was not found.
    virtual bool callStaticVoidString(const std::string& classPath, const std::string& name,
                                      const std::string& signature,
                                      const std::string& argument) = 0;
};

// A host that has no methods at all: every call is "not found". Used when no host is installed.
class AbsentHostActivity final : public HostActivity {
public:
    bool hasStaticMethod(const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    std::optional<bool> callStaticBoolean(const std::string&, const std::string&,
                                          const std::string&) override {
        return std::nullopt;
    }
    bool callStaticVoid(const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    bool callStaticVoidString(const std::string&, const std::string&, const std::string&,
                              const std::string&) override {
        return false;
    }
};

}  // namespace vp::host
