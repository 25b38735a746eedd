// The simulated phone side's call record.
#include "host/sim/CallLog.h"

#include <iterator>
#include <utility>

namespace vp::host {

// Appends calls to a vector under a mutex and hands out copies, so no caller holds a reference
// into it. The cursor taken_ marks how far takeSinceLast has read, while the whole history stays
// available to calls and lines.
void CallLog::record(std::string method, std::optional<std::string> argument) {
    std::lock_guard lock(mutex_);
    calls_.push_back({std::move(method), std::move(argument)});
}

std::vector<HostCall> CallLog::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> CallLog::lines() const {
    std::vector<std::string> out;
    // calls() takes the lock itself; holding mutex_ here would deadlock.
    for (const HostCall& call : calls())
        out.push_back(call.line());
    return out;
}

std::vector<HostCall> CallLog::takeSinceLast() {
    std::lock_guard lock(mutex_);
    std::vector<HostCall> out(calls_.begin() + static_cast<std::ptrdiff_t>(taken_), calls_.end());
    taken_ = calls_.size();
    return out;
}

void CallLog::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    // A cursor left beyond the emptied vector would make the next take start past its end.
    taken_ = 0;
}

}  // namespace vp::host
