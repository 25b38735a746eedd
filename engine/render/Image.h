// RGBA8 images in memory with premultiplied alpha, and their PNG decoding and encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace ve {

struct Image {
    // Largest width or height accepted from a PNG (hostile files cannot make us allocate more).
    static constexpr int kMaxSide = 8192;

    int width = 0;
    int height = 0;
    // Rows from top to bottom, 4 bytes a pixel, colour premultiplied by alpha.
    std::vector<uint8_t> pixels;

    Image() = default;
    // A width x height image filled with one premultiplied colour.
    Image(int w, int h, Color4B fill = {0, 0, 0, 0});

    bool empty() const { return width <= 0 || height <= 0; }
    Color4B pixel(int x, int y) const;
    void setPixel(int x, int y, Color4B c);

    // Decodes PNG bytes (any colour type and depth) to premultiplied RGBA8. Nullopt on any
    // malformed, truncated or oversized input; never aborts.
    static std::optional<Image> decodePng(const uint8_t* data, size_t size);
    static std::optional<Image> decodePngFile(const std::string& fullPath);
    // The same into `out`, reusing its pixel storage, so a loader that decodes image after
    // image into one scratch image allocates (and the system zeroes) almost nothing. False,
    // with `out` empty, on failure.
    static bool decodePngInto(const uint8_t* data, size_t size, Image& out);
    // The fast decode alone (8-bit RGBA files, checksums verified), premultiplied, with no log
    // line and nothing shared, so any thread may call it: false for whatever decodePngInto
    // would hand to libpng or refuse.
    static bool decodeFastInto(const uint8_t* data, size_t size, Image& out);
    // Why the last failed decode on this thread failed, in a few words ("not a PNG file (no PNG
    // signature)", "bad PNG data: libpng: IDAT: incorrect data check", ...), for the caller's
    // one log line; the decoders log nothing themselves.
    static const std::string& lastDecodeError();
    // A file's bytes in one read; nullopt when it cannot be opened or read.
    static std::optional<std::vector<uint8_t>> readFileBytes(const std::string& fullPath);

    // How hard the encoder works: Small (libpng's default, for files that are kept, such as the
    // player's photo) or Fast (zlib's fastest level: screenshots and captures, larger files of
    // the same pixels).
    enum class PngCompression { Small, Fast };
    // PNG bytes of this image with straight (un-premultiplied) alpha, compressed once; nullopt
    // on failure.
    std::optional<std::vector<uint8_t>> encodePng(
        PngCompression compression = PngCompression::Small) const;
    // The same without a log line: why it failed in `error` (empty for an empty image), so any
    // thread may call it.
    std::optional<std::vector<uint8_t>> encodePng(PngCompression compression,
                                                  std::string& error) const;
    // Encodes and writes atomically (temporary file + rename). False (and a log line) on failure.
    bool savePng(const std::string& fullPath,
                 PngCompression compression = PngCompression::Small) const;

    // Reverses the row order (GL read-back is bottom-up).
    void flipVertically();
};

// Premultiplication of one 8-bit channel with rounding, and its inverse.
constexpr uint8_t premultiplyChannel(uint8_t c, uint8_t a) {
    return static_cast<uint8_t>((c * a + 127) / 255);
}
constexpr uint8_t unpremultiplyChannel(uint8_t c, uint8_t a) {
    if (a == 0)
        return 0;
    unsigned v = (c * 255u + a / 2u) / a;
    return static_cast<uint8_t>(v > 255 ? 255 : v);
}

}  // namespace ve
