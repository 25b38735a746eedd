// The ordered record of what the game asked of the simulated phone side: one entry per host
// method call or plug-in call, with its argument, shared by the simulated host and plug-in so
// that their calls interleave as they happened. Safe to use from any thread.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vp::host {

struct HostCall {
    std::string method;                   // "sharePhoto", "AdMob.show"
    std::optional<std::string> argument;  // the path, the ad name; empty when there is none

    // "sharePhoto /data/Saved_Image.png", "AdMob.show gameover", "showApplovinFullAd".
    std::string line() const { return argument ? method + " " + *argument : method; }
    bool operator==(const HostCall&) const = default;
};

class CallLog {
public:
    void record(std::string method, std::optional<std::string> argument = std::nullopt);

    std::vector<HostCall> calls() const;
    std::vector<std::string> lines() const;
    // The calls recorded since the previous take (all of them on the first take).
    std::vector<HostCall> takeSinceLast();
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<HostCall> calls_;
    size_t taken_ = 0;
};

}  // namespace vp::host
