// The virtual clock's tolerance: jobs and actions count as due when their elapsed time comes
// within this much of the target, so sums of 1/60 s frames reach exact durations.
#pragma once

namespace ve {

// A tenth of a millisecond: far below a frame, far above the error of summed frame times.
inline constexpr double kTimeEpsilon = 1e-4;

// The frame interval of headless runs and the default animation interval.
inline constexpr float kDefaultFrameInterval = 1.0f / 60.0f;

}  // namespace ve
