// PNG decoding and encoding through libpng's simplified API, which contains libpng's errors
// (its longjmp) inside each call, so malformed input only ever yields a failed result.
#include "engine/render/Image.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace ve {

Image::Image(int w, int h, Color4B fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    pixels.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {0, 0, 0, 0};
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void Image::flipVertically() {
    size_t stride = static_cast<size_t>(width) * 4;
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels.begin() + top * stride, pixels.begin() + (top + 1) * stride,
                         pixels.begin() + bottom * stride);
    }
}

std::optional<Image> Image::decodePng(const uint8_t* data, size_t size) {
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return std::nullopt;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        VE_LOGW("image", "bad PNG header: %s", png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    if (png.width == 0 || png.height == 0 || png.width > kMaxSide || png.height > kMaxSide) {
        VE_LOGW("image", "PNG size %ux%u refused", png.width, png.height);
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        VE_LOGW("image", "bad PNG data: %s", png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    png_image_free(&png);
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        uint8_t a = image.pixels[i + 3];
        if (a == 255)
            continue;
        image.pixels[i] = premultiplyChannel(image.pixels[i], a);
        image.pixels[i + 1] = premultiplyChannel(image.pixels[i + 1], a);
        image.pixels[i + 2] = premultiplyChannel(image.pixels[i + 2], a);
    }
    return image;
}

std::optional<Image> Image::decodePngFile(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return decodePng(bytes.data(), bytes.size());
}

std::optional<std::vector<uint8_t>> Image::encodePng() const {
    if (empty() || pixels.size() != static_cast<size_t>(width) * height * 4)
        return std::nullopt;
    std::vector<uint8_t> straight(pixels);
    for (size_t i = 0; i < straight.size(); i += 4) {
        uint8_t a = straight[i + 3];
        if (a == 255)
            continue;
        straight[i] = unpremultiplyChannel(straight[i], a);
        straight[i + 1] = unpremultiplyChannel(straight[i + 1], a);
        straight[i + 2] = unpremultiplyChannel(straight[i + 2], a);
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(png, size, 0, straight.data(), 0, nullptr)) {
        VE_LOGE("image", "PNG encoding failed: %s", png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, straight.data(), 0, nullptr)) {
        VE_LOGE("image", "PNG encoding failed: %s", png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    png_image_free(&png);
    out.resize(size);
    return out;
}

bool Image::savePng(const std::string& fullPath) const {
    auto bytes = encodePng();
    if (!bytes) {
        VE_LOGE("image", "cannot encode %s", fullPath.c_str());
        return false;
    }
    return FileUtils::writeFileAtomically(fullPath, *bytes);
}

}  // namespace ve
