// Test fixtures: small real PNG files (solid RGBA, or trimmed images with their oFFs and vpAg
// chunks) written where a test wants them, for tests that need images without the generated
// art set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Image.h"

namespace ve::test {

// Writes a valid width x height RGBA PNG of one colour; false (and a test failure) on error.
bool writeTestPng(const std::string& path, int width, int height, Color4B color = Color4B::WHITE);

// One PNG chunk: its four-letter type and its data (the CRC is computed when written).
struct PngChunk {
    std::string type;
    std::vector<uint8_t> data;
};
// The oFFs chunk (x, y, unit; 0 = pixel) and ImageMagick's vpAg page (width, height, unit).
PngChunk offsetChunk(int32_t x, int32_t y, uint8_t unit = 0);
PngChunk pageChunk(uint32_t width, uint32_t height, uint8_t unit = 0);
// The PNG bytes with `chunks` inserted right after IHDR; empty when `png` has no IHDR first.
std::vector<uint8_t> withChunksAfterHeader(const std::vector<uint8_t>& png,
                                           const std::vector<PngChunk>& chunks);
// Writes `stored` as a PNG that stands for the pixels at (x, y) of a pageWidth x pageHeight
// image (oFFs and vpAg), or with the chunks given instead; false (and a failure) on error.
bool writeTrimmedPng(const std::string& path, const Image& stored, int x, int y, int pageWidth,
                     int pageHeight);
bool writePngWithChunks(const std::string& path, const Image& stored,
                        const std::vector<PngChunk>& chunks);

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
