// Screen capture at the GL level: the frame just drawn (read before it is presented, since a
// window's back buffer is undefined after the swap) written as a PNG with alpha.
#pragma once

#include <optional>
#include <string>

#include "engine/render/Image.h"

namespace ve {

class GLSurface;

// The whole frame target of `surface`, top row first; nullopt when the surface is null or not
// current.
std::optional<Image> captureFrame(const GLSurface* surface);
// Captures and writes atomically to `fullPath`. False (and a log line) on any failure.
bool captureFrameToPng(const GLSurface* surface, const std::string& fullPath);

}  // namespace ve
