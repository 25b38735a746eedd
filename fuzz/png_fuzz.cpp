// libFuzzer target for images loaded through the texture cache: the input is written as a PNG
// file and asked for by name, as a sprite would. Whatever the bytes, the cache hands back a
// texture (the image or the placeholder) with a sane size, and a second request gives the same
// one. With a headless GL context the pixels are uploaded too; without one only the header is
// read. Broken contracts trap.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

namespace {

namespace fs = std::filesystem;

void require(bool ok) {
    if (!ok)
        __builtin_trap();
}

const fs::path& folder() {
    static const fs::path dir = [] {
        // Memory-backed when the machine has it: the store fsyncs every commit.
        fs::path d =
            (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
            ("ve-png-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::unique_ptr<ve::HeadlessSurface> surface;
unsigned long counter = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Quiet unless VE_FUZZ_LOG is set (to read why one input fails).
    if (!std::getenv("VE_FUZZ_LOG"))
        ve::Log::setSink([](ve::LogLevel, const std::string&, const std::string&) {});
    surface = ve::HeadlessSurface::create(16, 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh name each time: the cache remembers names it has seen.
    const fs::path file = folder() / ("image-" + std::to_string(++counter) + ".png");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ve::TextureCache& cache = ve::TextureCache::instance();
    ve::Texture2D* texture = cache.addImage(file.string());
    require(texture != nullptr);
    const ve::Size size2 = texture->getContentSize();
    require(size2.width >= 0 && size2.height >= 0);
    require(size2.width <= ve::Image::kMaxSide && size2.height <= ve::Image::kMaxSide);
    require(cache.addImage(file.string()) == texture);

    // The same bytes decoded directly agree with what the cache made of them.
    if (auto image = ve::Image::decodePng(data, size)) {
        require(image->pixels.size() == static_cast<size_t>(image->width) * image->height * 4);
        require(texture != cache.placeholder());
        require(texture->getPixelsWide() == image->width);
    }
    cache.removeAllTextures();
    ve::AutoreleasePool::instance().drain();
    std::error_code ec;
    fs::remove(file, ec);
    return 0;
}
