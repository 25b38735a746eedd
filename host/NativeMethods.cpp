// The table of native-method handlers: registration by name and kind, invocation from any thread.
#include "host/NativeMethods.h"

#include <string>

#include "engine/base/Log.h"

namespace vp::host {

namespace {

const char* kindName(NativeKind kind) {
    switch (kind) {
        case NativeKind::ReturnsString:
            return "string";
        case NativeKind::TakesFloat:
            return "float";
        case NativeKind::NoArguments:
            return "void";
    }
    return "?";
}

}  // namespace

// The index also selects the entry in slots_, so "volumeOff" gives 6 and its handler lives in
// slots_[6].
int findNativeMethod(std::string_view name) {
    for (size_t i = 0; i < kNativeMethods.size(); ++i) {
        if (kNativeMethods[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// The local static is built on first use, and the language makes that safe when several threads
// arrive together.
NativeMethods& NativeMethods::shared() {
    static NativeMethods table;
    return table;
}

bool NativeMethods::set(std::string_view name, NativeKind kind, Slot slot) {
    int index = findNativeMethod(name);
    // Tests the index first, as -1 must not reach the array. The kind test keeps each slot either
    // empty or holding the function type its method needs: a float handler for "volumeOn" is
    // refused.
    if (index < 0 || kNativeMethods[index].kind != kind) {
        // A string_view need not end in a null character, which %s relies on, hence the copy.
        std::string n(name);
        VE_LOGE("host", "no %s native method \"%s\" to handle", kindName(kind), n.c_str());
        return false;
    }
    std::lock_guard lock(mutex_);
    slots_[index] = std::move(slot);
    return true;
}

bool NativeMethods::setStringHandler(std::string_view name, StringHandler handler) {
    Slot slot;
    // An empty function leaves the slot as monostate, which removes the handler. Stored as it is,
    // it would make hasHandler return true, and calling it would throw std::bad_function_call.
    if (handler)
        slot = std::move(handler);
    return set(name, NativeKind::ReturnsString, std::move(slot));
}

bool NativeMethods::setFloatHandler(std::string_view name, FloatHandler handler) {
    Slot slot;
    if (handler)
        slot = std::move(handler);
    return set(name, NativeKind::TakesFloat, std::move(slot));
}

bool NativeMethods::setVoidHandler(std::string_view name, VoidHandler handler) {
    Slot slot;
    if (handler)
        slot = std::move(handler);
    return set(name, NativeKind::NoArguments, std::move(slot));
}

void NativeMethods::clear() {
    std::lock_guard lock(mutex_);
    for (Slot& slot : slots_)
        slot = std::monostate{};
}

// Returns a copy, so callers run the handler after the lock is released. A handler replaced or
// cleared in the meantime may therefore still run once from such a copy.
NativeMethods::Slot NativeMethods::get(std::string_view name) const {
    int index = findNativeMethod(name);
    if (index < 0)
        return {};
    std::lock_guard lock(mutex_);
    return slots_[index];
}

bool NativeMethods::hasHandler(std::string_view name) const {
    return !std::holds_alternative<std::monostate>(get(name));
}

std::optional<std::string> NativeMethods::callString(std::string_view name) const {
    Slot slot = get(name);
    // get_if gives null both for an empty slot and for a handler of another kind, so one test
    // covers an unknown name too.
    if (auto* handler = std::get_if<StringHandler>(&slot))
        return (*handler)();
    return std::nullopt;
}

bool NativeMethods::callFloat(std::string_view name, float value) const {
    Slot slot = get(name);
    auto* handler = std::get_if<FloatHandler>(&slot);
    if (!handler)
        return false;
    (*handler)(value);
    return true;
}

bool NativeMethods::callVoid(std::string_view name) const {
    Slot slot = get(name);
    auto* handler = std::get_if<VoidHandler>(&slot);
    if (!handler)
        return false;
    (*handler)();
    return true;
}

}  // namespace vp::host
