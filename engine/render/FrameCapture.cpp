// Frame read-back and its PNG file.
#include "engine/render/FrameCapture.h"

#include "engine/base/Log.h"
#include "engine/render/GLSurface.h"

namespace ve {

// Reads a surface's pixels and saves them as a PNG; saving goes through the reading function, so a
// null surface and a failed read both arrive as an empty result and are logged together.
std::optional<Image> captureFrame(const GLSurface* surface) {
    if (!surface)
        return std::nullopt;
    return surface->readPixels();
}

bool captureFrameToPng(const GLSurface* surface, const std::string& fullPath) {
    auto image = captureFrame(surface);
    if (!image) {
        VE_LOGE("render", "screen capture failed: no frame to read for %s", fullPath.c_str());
        return false;
    }
    return image->savePng(fullPath, Image::PngCompression::Fast);
}

}  // namespace ve
