// The camera-and-share step: loading bar, capture, share sheet or cancelled share.
#include "game/services/ShareCapture.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/ScreenCapture.h"
#include "game/app/GameGlobals.h"
#include "game/services/CommanBridge.h"

namespace share {

void captureForSharing(ve::Ref* owner, const std::function<void()>& hide,
                       const std::function<void(bool, const std::string&)>& answered) {
    CommanBridge::getInstance()->showLoadingBar();
    if (hide)
        hide();
    // The owner stays alive until the capture answers, even if its scene goes first.
    ve::RefPtr<ve::Ref> keep(owner);
    ve::captureScreen(
        [keep, answered](bool succeeded, const std::string& path) {
            if (answered)
                answered(succeeded, path);
        },
        kShareFile);
    isShareRunning = 1;
}

void shareCaptured(bool succeeded, const std::string& path, const char* logTag) {
    if (succeeded) {
        VE_LOGD(logTag, " screen shot%s", path.c_str());
        CommanBridge::getInstance()->openShareSheet(path.c_str());
    } else {
        VE_LOGE(logTag, "screen capture into %s failed; share cancelled", kShareFile);
        CommanBridge::getInstance()->shareCancelled();
    }
}

}  // namespace share
