// The simulated host activity: method lookup, call record, configured results and callbacks.
#include "host/sim/SimulatedHost.h"

#include <utility>

#include "engine/base/Log.h"
#include "vp_settings.h"

namespace vp::host {

// Plays the Java host activity in memory for a single class path. A call from the game goes
// through lookup, which turns path, name and signature into an index, and then perform, which logs
// it, runs the handler and returns the configured result. The set functions change the same
// methods_ entries under mutex_, using the index kHostMethods gives. The callNative functions work
// in the other direction and call the game's handlers through natives_.
SimulatedHost::SimulatedHost(CallLog& log, NativeMethods& natives, std::string classPath)
    : log_(log), natives_(natives), classPath_(std::move(classPath)) {}

std::string SimulatedHost::defaultClassPath() {
    return vp::settings::kHostClass;
}

int SimulatedHost::indexOf(std::string_view name) const {
    const HostMethod* method = findHostMethod(name);
    // The subtraction needs findHostMethod to return a pointer into kHostMethods itself; for the
    // third element it gives 2.
    return method ? static_cast<int>(method - kHostMethods.data()) : -1;
}

int SimulatedHost::lookup(const std::string& classPath, const HostMethod& method) const {
    if (classPath != classPath_)
        return -1;
    int index = indexOf(method.name);
    // The name alone is not enough: as in JNI, a different signature counts as a different method.
    // The index test comes first so that -1 never reaches the array.
    if (index < 0 || kHostMethods[index].signature != method.signature)
        return -1;
    std::lock_guard lock(mutex_);
    return methods_[index].missing ? -1 : index;
}

bool SimulatedHost::perform(int index, std::optional<std::string> argument) {
    HostCall call{std::string(kHostMethods[index].name), std::move(argument)};
    log_.record(call.method, call.argument);
    CallHandler handler;
    {
        std::lock_guard lock(mutex_);
        // The handler is copied and the lock released before it runs, so it can call the set
        // functions, which take the same mutex, without deadlock.
        handler = methods_[index].handler;
    }
    if (handler)
        handler(call);
    std::lock_guard lock(mutex_);
    // Read after the handler, under a second lock, so a handler can decide the answer to the very
    // call it is handling: if it calls setBooleanResult(name, true), this call returns true.
    return methods_[index].result;
}

bool SimulatedHost::hasStaticMethod(const std::string& classPath, const HostMethod& method) {
    return lookup(classPath, method) >= 0;
}

std::optional<bool> SimulatedHost::invokeBoolean(const std::string& classPath,
                                                 const HostMethod& method) {
    int index = lookup(classPath, method);
    if (index < 0)
        return std::nullopt;
    return perform(index, std::nullopt);
}

bool SimulatedHost::invokeVoid(const std::string& classPath, const HostMethod& method) {
    int index = lookup(classPath, method);
    if (index < 0)
        return false;
    perform(index, std::nullopt);
    // The configured result is dropped; true only says that the method exists and was called.
    return true;
}

bool SimulatedHost::invokeVoidString(const std::string& classPath, const HostMethod& method,
                                     const std::string& argument) {
    int index = lookup(classPath, method);
    if (index < 0)
        return false;
    perform(index, argument);
    return true;
}

bool SimulatedHost::setMissing(std::string_view name, bool missing) {
    int index = indexOf(name);
    if (index < 0) {
        // A string_view need not end in a null, so its length goes along as the precision, which
        // printf formatting expects as an int.
        VE_LOGE("host", "no host method %.*s to mark missing", static_cast<int>(name.size()),
                name.data());
        return false;
    }
    std::lock_guard lock(mutex_);
    methods_[index].missing = missing;
    return true;
}

bool SimulatedHost::setBooleanResult(std::string_view name, bool result) {
    int index = indexOf(name);
    // Void methods are refused, as a configured result would never reach their caller. The order
    // of the tests keeps an unknown name from indexing with -1.
    if (index < 0 || kHostMethods[index].result != HostResult::Boolean) {
        VE_LOGE("host", "no boolean host method %.*s", static_cast<int>(name.size()), name.data());
        return false;
    }
    std::lock_guard lock(mutex_);
    methods_[index].result = result;
    return true;
}

bool SimulatedHost::setHandler(std::string_view name, CallHandler handler) {
    int index = indexOf(name);
    if (index < 0) {
        VE_LOGE("host", "no host method %.*s to handle", static_cast<int>(name.size()),
                name.data());
        return false;
    }
    std::lock_guard lock(mutex_);
    // A call already running keeps the copy it took; the new handler applies from the next one.
    methods_[index].handler = std::move(handler);
    return true;
}

std::optional<std::string> SimulatedHost::callNativeString(std::string_view name,
                                                           FromThread where) {
    std::optional<std::string> result;
    // The lambda writes to a local of this frame, which is valid because runFrom returns only
    // after the job ends; joining the thread also makes the write visible here.
    runFrom(where, [&] { result = natives_.callString(name); });
    return result;
}

bool SimulatedHost::callNativeFloat(std::string_view name, float value, FromThread where) {
    // Remains false unless the native call reports that it was handled.
    bool handled = false;
    runFrom(where, [&] { handled = natives_.callFloat(name, value); });
    return handled;
}

bool SimulatedHost::callNative(std::string_view name, FromThread where) {
    bool handled = false;
    runFrom(where, [&] { handled = natives_.callVoid(name); });
    return handled;
}

}  // namespace vp::host
