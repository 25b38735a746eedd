// Test fixtures: small real PNG files (solid RGBA) written where a test wants them, for tests
// that need images without the generated art set.
#pragma once

#include <string>

#include "engine/base/Color.h"

namespace ve::test {

// Writes a valid width x height RGBA PNG of one colour; false (and a test failure) on error.
bool writeTestPng(const std::string& path, int width, int height, Color4B color = Color4B::WHITE);

// A temporary asset folder, removed with the object; images are written into it by name.
class TempAssetDir {
public:
    TempAssetDir();
    ~TempAssetDir();
    TempAssetDir(const TempAssetDir&) = delete;
    TempAssetDir& operator=(const TempAssetDir&) = delete;

    const std::string& path() const { return path_; }
    // Writes `name` (sub-folders allowed) as a solid PNG.
    bool addPng(const std::string& name, int width, int height, Color4B color = Color4B::WHITE);

private:
    std::string path_;
};

}  // namespace ve::test
