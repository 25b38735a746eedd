// The camera-and-share step of the settings panel and the dress-up: the loading bar, the screen
// captured into "Saved_Image.png" while the scene's own controls are out of the picture, then the
// share sheet with the picture, or a cancelled share when there is none. Each caller says what it
// takes out of the picture and how it puts it back.
#pragma once

#include <functional>
#include <string>

namespace ve {
class Ref;
}

namespace share {

inline constexpr const char* kShareFile = "Saved_Image.png";

// Shows the loading bar, runs `hide` (the controls out of the picture, the full view), captures
// the screen (keeping `owner` alive until the capture answers) and marks a share running;
// `answered` hears the capture's outcome.
void captureForSharing(ve::Ref* owner, const std::function<void()>& hide,
                       const std::function<void(bool, const std::string&)>& answered);

// The capture's outcome handed on: the share sheet with the picture, or (logged under `logTag`)
// the share cancelled, so that the player gets the controls back and a later share may start.
void shareCaptured(bool succeeded, const std::string& path, const char* logTag);

}  // namespace share
