// libFuzzer target for images loaded through the texture cache: the input is written as a PNG
// file and asked for by name, as a sprite would. Whatever the bytes, the cache hands back a
// texture (the image or the placeholder) with a sane size, and a second request gives the same
// one, and a trim (oFFs + vpAg) it reports places the stored pixels inside the whole image.
// With a headless GL context the pixels are uploaded too; without one only the header is read.
// Broken contracts trap. The engine's decode is checked against the plain reference decode
// (libpng's simplified reader, then premultiplied) byte for byte.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/ImageInfo.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/PngSamples.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<ve::HeadlessSurface> surface;
unsigned long counter = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    surface = ve::HeadlessSurface::create(16, 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh name each time: the cache remembers names it has seen.
    const fs::path file =
        fuzz::scratchFolder("ve-png-fuzz") / ("image-" + std::to_string(++counter) + ".png");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ve::TextureCache& cache = ve::TextureCache::instance();
    ve::Texture2D* texture = cache.addImage(file.string());
    fuzz::require(texture != nullptr);
    const ve::Size size2 = texture->getContentSize();
    fuzz::require(size2.width >= 0 && size2.height >= 0);
    fuzz::require(size2.width <= ve::Image::kMaxSide && size2.height <= ve::Image::kMaxSide);
    fuzz::require(cache.addImage(file.string()) == texture);
    const ve::ImageLayout& trim = texture->getTrim();
    const ve::Rect stored = trim.storedRect();
    fuzz::require(stored.origin.x >= 0 && stored.origin.y >= 0);
    fuzz::require(stored.getMaxX() <= size2.width && stored.getMaxY() <= size2.height);
    fuzz::require(stored.size.width == texture->getPixelsWide() &&
                  stored.size.height == texture->getPixelsHigh());

    // The header reader on the bytes themselves: bounded, and what it reports fits.
    if (auto layout = ve::readPngLayout(data, size, "fuzz input")) {
        const ve::Rect r = layout->storedRect();
        fuzz::require(r.origin.x >= 0 && r.origin.y >= 0 && r.size.width > 0);
        fuzz::require(r.getMaxX() <= layout->logicalSize.width &&
                      r.getMaxY() <= layout->logicalSize.height);
        fuzz::require(layout->logicalSize.width <= ve::Image::kMaxSide || !layout->isTrimmed());
    }

    // The same bytes decoded directly agree with what the cache made of them, and with the
    // plain reference decode: the same files refused, the same premultiplied bytes.
    std::optional<ve::Image> image = ve::Image::decodePng(data, size);
    std::optional<ve::Image> reference = ve::test::referenceDecode(data, size);
    fuzz::require(image.has_value() == reference.has_value());
    if (image) {
        fuzz::require(image->pixels.size() ==
                      static_cast<size_t>(image->width) * image->height * 4);
        fuzz::require(texture != cache.placeholder());
        fuzz::require(texture->getPixelsWide() == image->width);
        fuzz::require(image->width == reference->width && image->height == reference->height);
        fuzz::require(image->pixels == reference->pixels);
    }
    cache.removeAllTextures();
    ve::AutoreleasePool::instance().drain();
    std::error_code ec;
    fs::remove(file, ec);
    return 0;
}
