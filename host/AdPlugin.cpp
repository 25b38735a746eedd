// Dispatch of plug-in events to the listener method that stands for each.
#include "host/AdPlugin.h"

namespace vp::host {

// Runs the listener synchronously on the calling thread, with no queueing, so the thread rule for
// listeners starts with whoever calls this. A value outside the enumerators reaches no method.
void deliverAdEvent(AdListener& listener, AdEvent event, const std::string& name) {
    // Without a default label, a compiler can warn when a new enumerator has no case here;
    // adEventName needs the same addition.
    switch (event) {
        case AdEvent::BannerReceived:
            listener.onBannerReceived(name);
            return;
        case AdEvent::BannerFailed:
            listener.onBannerFailed(name);
            return;
        case AdEvent::FullScreenWillPresent:
            listener.onFullScreenWillPresent(name);
            return;
        case AdEvent::FullScreenDismissed:
            listener.onFullScreenDismissed(name);
            return;
        case AdEvent::FullScreenReceived:
            listener.onFullScreenReceived(name);
            return;
        case AdEvent::FullScreenFailed:
            listener.onFullScreenFailed(name);
            return;
        case AdEvent::AdClicked:
            listener.onAdClicked(name);
            return;
    }
}

// The views point at string literals, so they stay valid for the whole run.
std::string_view adEventName(AdEvent event) {
    switch (event) {
        case AdEvent::BannerReceived:
            return "onBannerReceived";
        case AdEvent::BannerFailed:
            return "onBannerFailed";
        case AdEvent::FullScreenWillPresent:
            return "onFullScreenWillPresent";
        case AdEvent::FullScreenDismissed:
            return "onFullScreenDismissed";
        case AdEvent::FullScreenReceived:
            return "onFullScreenReceived";
        case AdEvent::FullScreenFailed:
            return "onFullScreenFailed";
        case AdEvent::AdClicked:
            return "onAdClicked";
    }
    // Reached only by a value that is no enumerator, such as 7 cast to AdEvent, whose own values
    // run from 0 to 6.
    return "";
}

}  // namespace vp::host
