// The simulated ad plug-in: recorded operations, configured answers and fired events.
#include "host/sim/SimulatedAdPlugin.h"

#include <cmath>
#include <utility>

namespace vp::host {

// Imitates an ad plug-in in memory. Operations from the game go through perform, which logs them
// and then runs the configured handler, while the queries answer from maps that the setters fill.
// In the other direction, fire delivers an event to the registered listener. The mutex is released
// before a handler or listener runs, so either may call back into this object.
bool bannerFits(float height, float frameHeight) {
    return std::isfinite(height) && height >= 0 && height < frameHeight;
}

SimulatedAdPlugin::SimulatedAdPlugin(CallLog& log) : log_(log) {}

void SimulatedAdPlugin::perform(const char* method, std::optional<std::string> argument) {
    HostCall call{method, std::move(argument)};
    log_.record(call.method, call.argument);
    CallHandler handler;
    {
        std::lock_guard lock(mutex_);
        // Runs a copy, so a handler that replaces itself through setHandler does not destroy the
        // function being executed.
        handler = handler_;
    }
    if (handler)
        handler(call);
}

void SimulatedAdPlugin::init() {
    {
        std::lock_guard lock(mutex_);
        // Set before perform, so a handler reacting to "AdMob.init" already sees isInitialized()
        // as true.
        initialized_ = true;
    }
    perform("AdMob.init", std::nullopt);
}

void SimulatedAdPlugin::setListener(AdListener* listener) {
    {
        std::lock_guard lock(mutex_);
        listener_ = listener;
    }
    perform("AdMob.setListener", listener ? std::nullopt : std::optional<std::string>("none"));
}

void SimulatedAdPlugin::cache(const std::string& name) {
    perform("AdMob.cache", name);
}
void SimulatedAdPlugin::show(const std::string& name) {
    perform("AdMob.show", name);
}
void SimulatedAdPlugin::hide(const std::string& name) {
    perform("AdMob.hide", name);
}

bool SimulatedAdPlugin::isAvailable(const std::string& name) {
    std::lock_guard lock(mutex_);
    // Uses find rather than operator[], so asking about an unknown name adds no entry.
    auto it = available_.find(name);
    return it != available_.end() && it->second;
}

float SimulatedAdPlugin::getBannerHeight(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = bannerHeight_.find(name);
    return it == bannerHeight_.end() ? 0.0f : it->second;
}

void SimulatedAdPlugin::setAvailable(const std::string& name, bool available) {
    std::lock_guard lock(mutex_);
    available_[name] = available;
}

void SimulatedAdPlugin::setBannerHeight(const std::string& name, float pixels) {
    std::lock_guard lock(mutex_);
    bannerHeight_[name] = pixels;
}

void SimulatedAdPlugin::setHandler(CallHandler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

bool SimulatedAdPlugin::isInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

bool SimulatedAdPlugin::hasListener() const {
    std::lock_guard lock(mutex_);
    return listener_ != nullptr;
}

bool SimulatedAdPlugin::fire(AdEvent event, const std::string& name, FromThread where) {
    AdListener* listener;
    {
        std::lock_guard lock(mutex_);
        // The listener is not owned, and clearing it does not wait for a delivery that has passed
        // this point, so it must stay alive until fire returns.
        listener = listener_;
    }
    if (!listener)
        return false;
    // Capturing by reference works for a separate thread too, because runFrom joins it before
    // returning.
    runFrom(where, [&] { deliverAdEvent(*listener, event, name); });
    return true;
}

}  // namespace vp::host
