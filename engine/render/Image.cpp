// PNG decoding (libpng row by row, premultiplied as each row arrives) and encoding (libpng's
// simplified API). libpng's errors (its longjmp) stay inside each call, so malformed input only
// ever yields a failed result.
#include "engine/render/Image.h"

#include <png.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/PngFastDecode.h"
#include "engine/render/Premultiply.h"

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

namespace {

// The bytes one decode reads and what became of it. It lives in the caller's frame, outside
// the frames libpng's errors jump out of.
struct PngRead {
    const uint8_t* data = nullptr;
    size_t size = 0;
    bool headerRead = false;
    bool sizeRefused = false;
    bool general = false;  // 16-bit files: left to libpng's simplified reader
    char message[160] = {};
};

void readFromMemory(png_structp png, png_bytep out, size_t need) {
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    if (read->size < need)
        png_error(png, "read beyond end of data");
    std::memcpy(out, read->data, need);
    read->data += need;
    read->size -= need;
}

// Why the last decode on this thread failed (see Image::lastDecodeError).
thread_local std::string tDecodeError;

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(read->message, sizeof read->message, "%s", message ? message : "");
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Decodes up to 8-bit files row by row straight into the image, premultiplying each row while
// it is still in cache. The transformations are the ones libpng's simplified reader makes for
// PNG_FORMAT_RGBA, in its order (expand palettes, low depths and tRNS; grey to RGB; alpha mode
// and gamma for sRGB output; opaque alpha added; unused chunks skipped; interlace handling),
// so the pixels are the same bytes it gives. False on any libpng error, on a refused size
// and for 16-bit files (`read.general`); nothing here may own resources: errors longjmp out.
bool decodeDirect(png_structp png, png_infop info, PngRead& read, Image& image) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &read, &readFromMemory);
    png_set_benign_errors(png, 1);
    png_read_info(png, info);
    read.headerRead = true;
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > static_cast<png_uint_32>(Image::kMaxSide) ||
        height > static_cast<png_uint_32>(Image::kMaxSide)) {
        read.sizeRefused = true;
        std::snprintf(read.message, sizeof read.message, "PNG size %ux%u refused", width, height);
        return false;
    }
    const int colorType = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) > 8) {
        read.general = true;
        return false;
    }
    int transparent = 0;
    png_get_tRNS(png, info, nullptr, &transparent, nullptr);
    png_set_expand(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && transparent == 0)
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
#ifdef PNG_HANDLE_AS_UNKNOWN_SUPPORTED
    static const png_byte kImageChunks[] = {'b', 'K', 'G', 'D', 0, 'c', 'H', 'R', 'M', 0,
                                            'g', 'A', 'M', 'A', 0, 'i', 'C', 'C', 'P', 0,
                                            's', 'B', 'I', 'T', 0, 's', 'R', 'G', 'B', 0};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kImageChunks,
                                static_cast<int>(sizeof kImageChunks / 5));
#endif
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t stride = static_cast<size_t>(width) * 4;
    if (png_get_rowbytes(png, info) != stride || png_get_bit_depth(png, info) != 8 ||
        png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB_ALPHA)
        png_error(png, "unexpected transformations");
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(stride * height);
    uint8_t* const first = image.pixels.data();
    if (passes == 1) {
        for (png_uint_32 y = 0; y < height; ++y) {
            uint8_t* row = first + y * stride;
            png_read_row(png, row, nullptr);
            premultiplyPixels(row, width);
        }
        return true;
    }
    // Interlaced: the later passes fill in earlier rows, so premultiply once all are in.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, first + y * stride, nullptr);
    }
    premultiplyPixels(first, static_cast<size_t>(width) * height);
    return true;
}

// 16-bit files through libpng's simplified reader, which also makes their gamma sRGB.
std::optional<Image> decodeGeneral(const uint8_t* data, size_t size) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        tDecodeError = std::string("bad PNG header: libpng: ") + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    if (png.width == 0 || png.height == 0 || png.width > Image::kMaxSide ||
        png.height > Image::kMaxSide) {
        tDecodeError =
            "PNG size " + std::to_string(png.width) + "x" + std::to_string(png.height) + " refused";
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        tDecodeError = std::string("bad PNG data: libpng: ") + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    png_image_free(&png);
    premultiplyPixels(image.pixels.data(), image.pixels.size() / 4);
    return image;
}

}  // namespace

std::optional<Image> Image::decodePng(const uint8_t* data, size_t size) {
    Image image;
    if (!decodePngInto(data, size, image))
        return std::nullopt;
    return image;
}

bool Image::decodePngInto(const uint8_t* data, size_t size, Image& out) {
    auto fail = [&out] {
        out.width = out.height = 0;
        out.pixels.clear();  // the storage stays for the next image
        return false;
    };
    tDecodeError.clear();
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        tDecodeError = size < 8 ? "not a PNG file (" + std::to_string(size) + " bytes)"
                                : "not a PNG file (no PNG signature)";
        return fail();
    }
    // The art's own kind of file the fast way; whatever that declines, libpng as always.
    if (decodeRgba8Png(data, size, kMaxSide, out.width, out.height, out.pixels, &premultiplyPixels))
        return true;
    PngRead read;
    read.data = data;
    read.size = size;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, &onPngError, &onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        tDecodeError = "PNG decoding: out of memory";
        return fail();
    }
    bool ok = decodeDirect(png, info, read, out);
    png_destroy_read_struct(&png, &info, nullptr);
    if (ok)
        return true;
    if (read.general) {
        if (std::optional<Image> general = decodeGeneral(data, size)) {
            out = std::move(*general);
            return true;
        }
        return fail();
    }
    if (read.sizeRefused)
        tDecodeError = read.message;
    else
        tDecodeError =
            std::string(read.headerRead ? "bad PNG data: libpng: " : "bad PNG header: libpng: ") +
            read.message;
    return fail();
}

bool Image::decodeFastInto(const uint8_t* data, size_t size, Image& out) {
    if (decodeRgba8Png(data, size, kMaxSide, out.width, out.height, out.pixels, &premultiplyPixels))
        return true;
    out.width = out.height = 0;
    out.pixels.clear();
    return false;
}

const std::string& Image::lastDecodeError() {
    return tDecodeError;
}

std::optional<std::vector<uint8_t>> Image::readFileBytes(const std::string& fullPath) {
    // The whole file in one read, sized from the open handle (and grown should the file have
    // grown since).
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (!file)
        return std::nullopt;
    struct stat info;
    size_t expected = ::fstat(::fileno(file), &info) == 0 && info.st_size > 0
                          ? static_cast<size_t>(info.st_size)
                          : 0;
    std::vector<uint8_t> bytes(expected + 1);
    size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    while (got == bytes.size() && !std::ferror(file)) {
        bytes.resize(bytes.size() * 2);
        got += std::fread(bytes.data() + got, 1, bytes.size() - got, file);
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    bytes.resize(got);
    return bytes;
}

std::optional<Image> Image::decodePngFile(const std::string& fullPath) {
    std::optional<std::vector<uint8_t>> bytes = readFileBytes(fullPath);
    if (!bytes) {
        tDecodeError = std::string("cannot read the file: ") + std::strerror(errno);
        return std::nullopt;
    }
    return decodePng(bytes->data(), bytes->size());
}

namespace {

// What one fast encode writes to and what became of it; in the caller's frame, outside the
// frames libpng's errors jump out of.
struct PngWrite {
    std::vector<uint8_t>* out = nullptr;
    char message[160] = {};
};

void writeToMemory(png_structp png, png_bytep data, size_t size) {
    auto* write = static_cast<PngWrite*>(png_get_io_ptr(png));
    write->out->insert(write->out->end(), data, data + size);
}

void flushNothing(png_structp) {}

[[noreturn]] void onPngWriteError(png_structp png, png_const_charp message) {
    auto* write = static_cast<PngWrite*>(png_get_error_ptr(png));
    std::snprintf(write->message, sizeof write->message, "%s", message ? message : "");
    png_longjmp(png, 1);
}

// Straight RGBA8 rows at zlib's fastest level, unfiltered: what a screenshot or a capture
// needs (the same pixels at the encoder's speed). On the tour's 24 screenshots this wrote
// 5.3 MB in a tenth of the default's time (4.6 MB with every filter tried at level 6); a
// filter cost more time than it saved bytes. The chunks are the ones the simplified writer
// makes (IHDR, sRGB, IDAT, IEND). No resources owned here: errors longjmp out.
bool encodeFast(png_structp png, png_infop info, PngWrite& write, const uint8_t* rows, int width,
                int height) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &write, &writeToMemory, &flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rows + y * stride));
    png_write_end(png, info);
    return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> Image::encodePng(PngCompression compression) const {
    std::string error;
    std::optional<std::vector<uint8_t>> bytes = encodePng(compression, error);
    if (!bytes && !error.empty())
        VE_LOGE("image", "%s", error.c_str());
    return bytes;
}

std::optional<std::vector<uint8_t>> Image::encodePng(PngCompression compression,
                                                     std::string& error) const {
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
    if (compression == PngCompression::Fast) {
        std::vector<uint8_t> out;
        out.reserve(straight.size() / 4);
        PngWrite write;
        write.out = &out;
        png_structp png =
            png_create_write_struct(PNG_LIBPNG_VER_STRING, &write, &onPngWriteError, &onPngWarning);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        const bool ok = info && encodeFast(png, info, write, straight.data(), width, height);
        png_destroy_write_struct(&png, &info);
        if (!ok) {
            error = std::string("PNG encoding failed: ") + (info ? write.message : "out of memory");
            return std::nullopt;
        }
        return out;
    }
    // libpng's simplified writer at its default compression, in one pass into a buffer of the
    // largest size the image can take (asking for the exact size first compresses it twice).
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, straight.data(), 0, nullptr)) {
        error = std::string("PNG encoding failed: ") + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    png_image_free(&png);
    out.resize(size);
    return out;
}

bool Image::savePng(const std::string& fullPath, PngCompression compression) const {
    auto bytes = encodePng(compression);
    if (!bytes) {
        VE_LOGE("image", "cannot encode %s", fullPath.c_str());
        return false;
    }
    return FileUtils::writeFileAtomically(fullPath, *bytes);
}

}  // namespace ve
