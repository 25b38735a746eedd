// The AdMob ad plug-in as the game sees it: named ad slots ("gameover" full screen, "home"
// banner) that are cached, shown and hidden, and a listener that hears what became of them.
#pragma once

#include <string>
#include <string_view>

namespace vp::host {

inline constexpr std::string_view kAdGameover = "gameover";  // the full-screen ad
inline constexpr std::string_view kAdHome = "home";          // the banner

// Events of the plug-in, by ad name. They may arrive on any thread: a listener that touches
// game state queues the work onto its own thread. Only the first four matter to the game;
// the others have empty defaults so that a listener may ignore them.
class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void onBannerReceived(const std::string& name) = 0;
    virtual void onBannerFailed(const std::string& name) = 0;
    // A full-screen ad is about to be presented.
    virtual void onFullScreenWillPresent(const std::string& name) = 0;
    virtual void onFullScreenDismissed(const std::string& name) = 0;

    virtual void onFullScreenReceived(const std::string&) {}
    virtual void onFullScreenFailed(const std::string&) {}
    virtual void onAdClicked(const std::string&) {}
};

enum class AdEvent {
    BannerReceived,
    BannerFailed,
    FullScreenWillPresent,
    FullScreenDismissed,
    FullScreenReceived,
    FullScreenFailed,
    AdClicked,
};

// Calls the listener method that stands for `event`.
void deliverAdEvent(AdListener& listener, AdEvent event, const std::string& name);
// The event's method name, e.g. "onBannerReceived".
std::string_view adEventName(AdEvent event);

class AdPlugin {
public:
    virtual ~AdPlugin() = default;
    virtual void init() = 0;
    // The listener is not owned; null removes it.
    virtual void setListener(AdListener* listener) = 0;
    virtual void cache(const std::string& name) = 0;
    virtual bool isAvailable(const std::string& name) = 0;
    virtual void show(const std::string& name) = 0;
    virtual void hide(const std::string& name) = 0;
    // Height of the banner `name` in screen pixels; 0 when there is none.
    virtual float getBannerHeight(const std::string& name) = 0;
};

// A plug-in with no ads: nothing is ever available and no event is ever sent.
class AbsentAdPlugin final : public AdPlugin {
public:
    void init() override {}
    void setListener(AdListener*) override {}
    void cache(const std::string&) override {}
    bool isAvailable(const std::string&) override { return false; }
    void show(const std::string&) override {}
    void hide(const std::string&) override {}
    float getBannerHeight(const std::string&) override { return 0; }
};

}  // namespace vp::host
