// Screen capture into a file: the next frame drawn, read back before it is presented and
// written as a PNG with alpha, then reported to the caller on the game thread.
#pragma once

#include <functional>
#include <string>

namespace ve {

// Captures the next frame drawn into `fileName` in the writable folder (or `fileName` itself
// when it is an absolute path), replacing an earlier file. `afterCaptured` is always called,
// on the game thread, once that frame has been drawn (the next frame at the earliest), with the
// full path and whether the file was written; with drawing off nothing is written and it
// reports false.
void captureScreen(std::function<void(bool succeeded, const std::string& fullPath)> afterCaptured,
                   const std::string& fileName);

}  // namespace ve
