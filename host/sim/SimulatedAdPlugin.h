// The desktop and test stand-in for the AdMob plug-in: it records every operation the game asks
// for ("AdMob.show gameover") in the shared call log, reports configured availability and
// banner heights, runs an attached handler on each recorded operation, and fires the plug-in's
// events at the listener.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "host/AdPlugin.h"
#include "host/sim/CallLog.h"
#include "host/sim/FromThread.h"

namespace vp::host {

// Whether the simulated phone can place a banner `height` pixels high on a frame `frameHeight`
// pixels high: a finite height with 0 <= height < frameHeight, the rule the game applies to the
// heights it is told. A banner that does not fit is not drawn.
bool bannerFits(float height, float frameHeight);

class SimulatedAdPlugin final : public AdPlugin {
public:
    // Runs synchronously inside the game's call, after it was recorded.
    using CallHandler = std::function<void(const HostCall& call)>;

    explicit SimulatedAdPlugin(CallLog& log);

    // AdPlugin. Recorded: "AdMob.init", "AdMob.setListener" (argument "none" when cleared),
    // "AdMob.cache NAME", "AdMob.show NAME", "AdMob.hide NAME". The queries isAvailable and
    // getBannerHeight change nothing and are not recorded.
    void init() override;
    void setListener(AdListener* listener) override;
    void cache(const std::string& name) override;
    bool isAvailable(const std::string& name) override;
    void show(const std::string& name) override;
    void hide(const std::string& name) override;
    float getBannerHeight(const std::string& name) override;

    // Configuration, from any thread. Nothing is available and every banner is 0 high at first.
    void setAvailable(const std::string& name, bool available);
    void setBannerHeight(const std::string& name, float pixels);
    void setHandler(CallHandler handler);

    bool isInitialized() const;
    bool hasListener() const;

    // Delivers an event to the listener; false when there is none.
    bool fire(AdEvent event, const std::string& name, FromThread where = FromThread::Caller);

    CallLog& log() { return log_; }

private:
    void perform(const char* method, std::optional<std::string> argument);

    CallLog& log_;
    mutable std::mutex mutex_;
    bool initialized_ = false;
    AdListener* listener_ = nullptr;
    std::map<std::string, bool, std::less<>> available_;
    std::map<std::string, float, std::less<>> bannerHeight_;
    CallHandler handler_;
};

}  // namespace vp::host
