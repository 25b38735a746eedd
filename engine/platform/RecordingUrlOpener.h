// The headless URL opener: records every URL and reports success, or failure when told to, so
// tests can take the fallback paths of callers (another URL when the first one fails).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/UrlOpener.h"

namespace ve {

class RecordingUrlOpener {
public:
    RecordingUrlOpener();

    // The function to hand to Application (it shares this recorder's state and may outlive it).
    UrlOpener::Function function() const;

    // URLs reported as opened, in order.
    std::vector<std::string> opened() const;
    // Every URL asked for, opened or not.
    std::vector<std::string> attempts() const;
    // Every open fails (true) or succeeds (false, the default).
    void setFailing(bool failing);
    // Opens of the URLs for which PREDICATE is true fail; an empty predicate clears it.
    void setFailingWhen(std::function<bool(const std::string& url)> predicate);
    void clear();

private:
    struct State {
        std::mutex mutex;
        std::vector<std::string> opened;
        std::vector<std::string> attempts;
        bool failing = false;
        std::function<bool(const std::string&)> failWhen;
    };
    std::shared_ptr<State> state_;
};

}  // namespace ve
