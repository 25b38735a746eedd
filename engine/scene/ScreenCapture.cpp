// captureScreen: a frame reader of the director that writes the PNG and reports.
#include "engine/scene/ScreenCapture.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"

namespace ve {

// Resolves the full path at once and leaves the saving to a callback the director runs with the
// frame. The callback owns the path and the caller's function, so neither argument has to outlive
// this call.
void captureScreen(std::function<void(bool succeeded, const std::string& fullPath)> afterCaptured,
                   const std::string& fileName) {
    std::string path = !fileName.empty() && fileName.front() == '/'
                           ? fileName
                           : FileUtils::instance().getWritablePath() + fileName;
    Director::getInstance()->readNextFrame(
        [path, done = std::move(afterCaptured)](const Image* frame) {
            bool written = false;
            if (!frame) {
                VE_LOGW("capture", "no frame to capture (drawing is off): %s not written",
                        path.c_str());
            } else if (path.empty() || path.back() == '/') {
                VE_LOGE("capture", "screen capture without a file name");
            } else {
                written = frame->savePng(path, Image::PngCompression::Fast);
            }
            // Reached from all three branches, so the caller hears of failures too; written stays
            // false unless savePng succeeded.
            if (done)
                done(written, path);
        });
}

}  // namespace ve
