// PNG header reading: the signature, IHDR's width and height (big-endian), then the chunks up
// to the first IDAT for the trim layout (oFFs, vpAg). Bounded: a fixed number of chunks, each
// skipped by its length, so a hostile file can neither loop nor make us read much.
#include "engine/base/ImageInfo.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <unordered_set>

#include "engine/base/Log.h"

namespace ve {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint32_t kMaxSide = 16384;
// Largest whole image a trim may stand for: the largest image the decoder accepts.
constexpr uint32_t kMaxPageSide = 8192;
constexpr int kMaxChunks = 256;  // chunks looked at before giving up on finding IDAT

uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Reads `n` bytes at `offset` into `out`; false when the input ends first.
using ReadAt = std::function<bool(uint64_t offset, size_t n, uint8_t* out)>;

std::optional<Size> sizeFromHeader(const uint8_t (&header)[24]) {
    if (std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
        return std::nullopt;
    uint32_t w = be32(header + 16), h = be32(header + 20);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide)
        return std::nullopt;
    return Size(static_cast<float>(w), static_cast<float>(h));
}

void warnOnce(const std::string& name, const char* why) {
    static std::mutex mutex;
    static std::unordered_set<std::string> warned;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!warned.insert(name).second)
            return;
    }
    VE_LOGW("image", "bad trim chunks in %s (%s): its stored pixels are the whole image",
            name.c_str(), why);
}

std::optional<ImageLayout> readLayout(const ReadAt& read, const std::string& name) {
    uint8_t header[24];
    if (!read(0, sizeof header, header))
        return std::nullopt;
    std::optional<Size> stored = sizeFromHeader(header);
    if (!stored)
        return std::nullopt;
    ImageLayout layout = ImageLayout::whole(*stored);

    // After the signature: IHDR's length, type, 13 data bytes and CRC.
    uint64_t at = 8 + 8 + be32(header + 8) + 4;
    bool haveOffset = false, havePage = false;
    int64_t ox = 0, oy = 0;
    uint32_t pw = 0, ph = 0;
    const char* fault = nullptr;
    for (int i = 0; i < kMaxChunks && !fault; ++i) {
        uint8_t head[8];
        if (!read(at, sizeof head, head))
            break;
        uint32_t length = be32(head);
        if (length > 0x7fffffffu)
            break;
        const bool isOffset = std::memcmp(head + 4, "oFFs", 4) == 0;
        const bool isPage = std::memcmp(head + 4, "vpAg", 4) == 0;
        if (std::memcmp(head + 4, "IDAT", 4) == 0 || std::memcmp(head + 4, "IEND", 4) == 0)
            break;
        if (isOffset || isPage) {
            uint8_t body[9];
            if (length != 9) {
                fault = isOffset ? "oFFs is not 9 bytes" : "vpAg is not 9 bytes";
            } else if (!read(at + 8, sizeof body, body)) {
                fault = "truncated";
            } else if (body[8] != 0) {
                fault = isOffset ? "oFFs unit is not the pixel" : "vpAg unit is not 0";
            } else if ((isOffset && haveOffset) || (isPage && havePage)) {
                fault = "chunk repeated";
            } else if (isOffset) {
                haveOffset = true;
                ox = static_cast<int32_t>(be32(body));
                oy = static_cast<int32_t>(be32(body + 4));
            } else {
                havePage = true;
                pw = be32(body);
                ph = be32(body + 4);
            }
        }
        at += uint64_t{8} + length + 4;
    }
    // An offset alone places the image on a page (print); only a page makes a trim.
    if (!fault && havePage) {
        const auto sw = static_cast<int64_t>(stored->width),
                   sh = static_cast<int64_t>(stored->height);
        if (pw == 0 || ph == 0 || pw > kMaxPageSide || ph > kMaxPageSide) {
            fault = "page size out of range";
        } else if (ox < 0 || oy < 0 || ox + sw > pw || oy + sh > ph) {
            fault = "stored pixels outside the page";
        } else {
            layout.logicalSize = Size(static_cast<float>(pw), static_cast<float>(ph));
            layout.storedOrigin = Vec2(static_cast<float>(ox), static_cast<float>(oy));
        }
    }
    if (fault) {
        warnOnce(name, fault);
        return ImageLayout::whole(*stored);
    }
    return layout;
}

}  // namespace

std::optional<Size> readPngSize(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    uint8_t header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return std::nullopt;
    return sizeFromHeader(header);
}

std::optional<ImageLayout> readPngLayout(const std::string& fullPath) {
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (!file)
        return std::nullopt;
    // The chunks before IDAT are nearly always in the first few hundred bytes: one read, and a
    // seek only for what lies beyond it.
    uint8_t head[1024];
    const size_t got = std::fread(head, 1, sizeof head, file);
    ReadAt read = [&](uint64_t offset, size_t n, uint8_t* out) {
        if (offset <= got && n <= got - offset) {
            std::memcpy(out, head + offset, n);
            return true;
        }
        if (got < sizeof head || offset > static_cast<uint64_t>(LONG_MAX) ||
            std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
            return false;
        return std::fread(out, 1, n, file) == n;
    };
    std::optional<ImageLayout> layout = readLayout(read, fullPath);
    std::fclose(file);
    return layout;
}

std::optional<ImageLayout> readPngLayout(const uint8_t* data, size_t size,
                                         const std::string& name) {
    ReadAt read = [data, size](uint64_t offset, size_t n, uint8_t* out) {
        if (!data || offset > size || n > size - offset)
            return false;
        std::memcpy(out, data + offset, n);
        return true;
    };
    return readLayout(read, name);
}

}  // namespace ve
