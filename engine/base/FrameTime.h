// Frame-time constants: the frame rate of headless runs and of the default animation interval,
// and the virtual clock's tolerance, with which jobs and actions count as due when their
// elapsed time comes within it of the target, so sums of 1/60 s frames reach exact durations.
#pragma once

namespace ve {

// Frames per second of headless runs, of the runner's window and of scripted time.
inline constexpr int kFramesPerSecond = 60;

// The frame interval of headless runs and the default animation interval.
inline constexpr float kDefaultFrameInterval = 1.0f / kFramesPerSecond;

// A tenth of a millisecond: far below a frame, far above the error of summed frame times.
inline constexpr double kTimeEpsilon = 1e-4;

}  // namespace ve
