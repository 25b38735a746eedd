// Where a simulated callback is delivered from: the caller's thread, or a thread of its own
// (joined before returning), the way a phone's UI thread would call into the game.
#pragma once

#include <functional>

namespace vp::host {

enum class FromThread { Caller, Separate };

void runFrom(FromThread where, const std::function<void()>& job);

}  // namespace vp::host
