// The signature check of every host call, in front of each implementation's lookup and call.
#include "host/HostActivity.h"

#include "engine/base/Log.h"

namespace vp::host {

namespace {

// True when `method` has the one signature the kind of call `call` accepts; else logged.
bool fits(const HostMethod& method, std::string_view signature, const char* call) {
    if (method.signature == signature)
        return true;
    VE_LOGE("host", "%s %.*s with signature %.*s", call, static_cast<int>(method.name.size()),
            method.name.data(), static_cast<int>(method.signature.size()), method.signature.data());
    return false;
}

}  // namespace

std::optional<bool> HostActivity::callStaticBoolean(const std::string& classPath,
                                                    const HostMethod& method) {
    if (!fits(method, kBooleanSignature, "callStaticBoolean"))
        return std::nullopt;
    return invokeBoolean(classPath, method);
}

bool HostActivity::callStaticVoid(const std::string& classPath, const HostMethod& method) {
    if (!fits(method, kVoidSignature, "callStaticVoid"))
        return false;
    return invokeVoid(classPath, method);
}

bool HostActivity::callStaticVoidString(const std::string& classPath, const HostMethod& method,
                                        const std::string& argument) {
    if (!fits(method, kVoidStringSignature, "callStaticVoidString"))
        return false;
    return invokeVoidString(classPath, method, argument);
}

}  // namespace vp::host
