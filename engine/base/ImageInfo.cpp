// PNG header reading: signature, then the IHDR chunk's width and height (big-endian).
#include "engine/base/ImageInfo.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace ve {

std::optional<Size> readPngSize(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    uint8_t header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return std::nullopt;
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
        return std::nullopt;
    auto be32 = [](const uint8_t* p) {
        return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    };
    uint32_t w = be32(header + 16), h = be32(header + 20);
    if (w == 0 || h == 0 || w > 16384 || h > 16384)
        return std::nullopt;
    return Size(static_cast<float>(w), static_cast<float>(h));
}

}  // namespace ve
