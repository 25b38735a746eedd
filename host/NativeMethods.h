// The native methods the host calls back into the game, keyed by their Java names, and the
// table of handlers the game registers for them.
//
// The host calls them from any thread (a Java UI thread, a simulated host's test thread), so a
// handler must be thread-safe: the game's handlers queue their work onto the game thread.
#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vp::host {

enum class NativeKind {
    ReturnsString,  // static native String name()
    TakesFloat,     // static native void name(float)
    NoArguments,    // static native void name()
};

struct NativeMethodInfo {
    std::string_view name;
    NativeKind kind;
    const char* jniSignature;
};

inline constexpr std::array<NativeMethodInfo, 9> kNativeMethods = {{
    {"initScaleVal", NativeKind::ReturnsString, "()Ljava/lang/String;"},  // AppLovin SDK key
    {"initStartApp", NativeKind::ReturnsString, "()Ljava/lang/String;"},  // StartApp app id
    {"resetviewscale", NativeKind::TakesFloat, "(F)V"},   // host banner shown, height in pixels
    {"resetviewscale1", NativeKind::NoArguments, "()V"},  // host banner gone
    {"rewardAdSuccessCallback", NativeKind::NoArguments, "()V"},
    {"rewardAdFailedCallback", NativeKind::NoArguments, "()V"},
    {"volumeOff", NativeKind::NoArguments, "()V"},
    {"volumeOn", NativeKind::NoArguments, "()V"},
    {"saveShareCallback", NativeKind::NoArguments, "()V"},  // the share sheet is done
}};

// Index of the method of that name in kNativeMethods, or -1.
int findNativeMethod(std::string_view name);

class NativeMethods {
public:
    using StringHandler = std::function<std::string()>;
    using FloatHandler = std::function<void(float)>;
    using VoidHandler = std::function<void()>;

    // The table the JNI entry points dispatch to.
    static NativeMethods& shared();

    // Register (or, with an empty function, remove) the handler of a method. False, and an
    // error in the log, when no method of that name and kind exists.
    bool setStringHandler(std::string_view name, StringHandler handler);
    bool setFloatHandler(std::string_view name, FloatHandler handler);
    bool setVoidHandler(std::string_view name, VoidHandler handler);
    void clear();
    bool hasHandler(std::string_view name) const;

    // Invoke a handler from any thread. Empty / false when the name is unknown, of another
    // kind, or has no handler. The handler runs outside the table's lock, so it may register
    // handlers itself.
    std::optional<std::string> callString(std::string_view name) const;
    bool callFloat(std::string_view name, float value) const;
    bool callVoid(std::string_view name) const;

private:
    using Slot = std::variant<std::monostate, StringHandler, FloatHandler, VoidHandler>;
    bool set(std::string_view name, NativeKind kind, Slot slot);
    Slot get(std::string_view name) const;

    mutable std::mutex mutex_;
    std::array<Slot, kNativeMethods.size()> slots_;
};

}  // namespace vp::host
