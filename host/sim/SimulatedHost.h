// The desktop and test stand-in for the host activity: it offers the game's host methods on
// one class path, records every call made to them, answers with configured results, lets a
// method be marked missing, runs an attached handler when the game calls a method (the runner
// builds its ad overlay, share sheet and dialogs on these), and fires the host's callbacks
// into the native-method table.
#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "host/HostActivity.h"
#include "host/HostMethods.h"
#include "host/NativeMethods.h"
#include "host/sim/CallLog.h"
#include "host/sim/FromThread.h"

namespace vp::host {

class SimulatedHost final : public HostActivity {
public:
    // Runs synchronously inside the game's call, after the call was recorded and before its
    // result is returned, on the game's thread. It may change results or fire callbacks.
    using CallHandler = std::function<void(const HostCall& call)>;

    // Offers every method of kHostMethods on `classPath`; boolean methods answer false.
    explicit SimulatedHost(CallLog& log, NativeMethods& natives = NativeMethods::shared(),
                           std::string classPath = defaultClassPath());
    static std::string defaultClassPath();

    // HostActivity. A lookup succeeds when the class path, the name and the signature all
    // match a method that is not marked missing; otherwise nothing is recorded.
    bool hasStaticMethod(const std::string& classPath, const HostMethod& method) override;

    // Configuration, from any thread. Each returns false (and logs) for a name that is not a
    // host method; setBooleanResult also for a method that returns nothing.
    bool setMissing(std::string_view name, bool missing = true);
    bool setBooleanResult(std::string_view name, bool result);
    bool setHandler(std::string_view name, CallHandler handler);

    // The host's callbacks into the game, through the native-method table. Empty / false when
    // the game has not registered a handler for that name.
    std::optional<std::string> callNativeString(std::string_view name,
                                                FromThread where = FromThread::Caller);
    bool callNativeFloat(std::string_view name, float value, FromThread where = FromThread::Caller);
    bool callNative(std::string_view name, FromThread where = FromThread::Caller);

    const std::string& classPath() const { return classPath_; }
    CallLog& log() { return log_; }
    NativeMethods& natives() { return natives_; }

private:
    struct MethodState {
        bool missing = false;
        bool result = false;
        CallHandler handler;
    };

    std::optional<bool> invokeBoolean(const std::string& classPath,
                                      const HostMethod& method) override;
    bool invokeVoid(const std::string& classPath, const HostMethod& method) override;
    bool invokeVoidString(const std::string& classPath, const HostMethod& method,
                          const std::string& argument) override;
    // Index of the offered method, or -1 when the lookup fails.
    int lookup(const std::string& classPath, const HostMethod& method) const;
    int indexOf(std::string_view name) const;
    // Records the call, runs its handler and returns the method's result afterwards.
    bool perform(int index, std::optional<std::string> argument);

    CallLog& log_;
    NativeMethods& natives_;
    std::string classPath_;
    mutable std::mutex mutex_;
    std::array<MethodState, kHostMethods.size()> methods_;
};

}  // namespace vp::host
