// Test PNG writer: signature, IHDR, one zlib-compressed IDAT, IEND, with their CRCs.
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace ve::test {

namespace {

// Builds small PNG files byte by byte and keeps temporary folders for them. Solid images are
// assembled here from raw rows packed with zlib, while trimmed ones come from Image's own encoder
// and get extra chunks spliced in behind the header. Both routes frame their chunks with the same
// helper, which relies on big-endian 32-bit numbers. The file writers report an error as a test
// failure and also return false, so a caller may ignore the result.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, while the CRC covers type and data. IEND thus has length 0 but
// a CRC over its four type bytes. `type` must have at least four readable characters.
void chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    // Taken after the length is written, so the CRC skips it: right after the 8-byte signature,
    // start is 12.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<uint32_t>(crc));
}

}  // namespace

// A negative offset keeps its two's complement bits: -3 is stored as FF FF FF FD. The data is
// always 9 bytes, 4 + 4 + 1.
PngChunk offsetChunk(int32_t x, int32_t y, uint8_t unit) {
    PngChunk c{"oFFs", {}};
    put32(c.data, static_cast<uint32_t>(x));
    put32(c.data, static_cast<uint32_t>(y));
    c.data.push_back(unit);
    return c;
}

PngChunk pageChunk(uint32_t width, uint32_t height, uint8_t unit) {
    PngChunk c{"vpAg", {}};
    put32(c.data, width);
    put32(c.data, height);
    c.data.push_back(unit);
    return c;
}

std::vector<uint8_t> withChunksAfterHeader(const std::vector<uint8_t>& png,
                                           const std::vector<PngChunk>& chunks) {
    // Signature (8) + IHDR (4 length + 4 type + 13 data + 4 CRC).
    constexpr size_t kAfterHeader = 8 + 25;
    // The type follows the signature (8) and the length (4), hence bytes 12 to 15. The size test
    // comes first because the iterators would otherwise run past a short input.
    if (png.size() < kAfterHeader || std::string(png.begin() + 12, png.begin() + 16) != "IHDR")
        return {};
    std::vector<uint8_t> out(png.begin(), png.begin() + kAfterHeader);
    for (const PngChunk& c : chunks)
        chunk(out, c.type.c_str(), c.data);
    // The rest is copied unchanged: each PNG chunk has its own CRC, so an insertion invalidates
    // none of the others.
    out.insert(out.end(), png.begin() + kAfterHeader, png.end());
    return out;
}

bool writePngWithChunks(const std::string& path, const Image& stored,
                        const std::vector<PngChunk>& chunks) {
    std::optional<std::vector<uint8_t>> png = stored.encodePng();
    // A failed encode and a missing IHDR both end as empty bytes, so one check below covers them.
    std::vector<uint8_t> bytes = png ? withChunksAfterHeader(*png, chunks) : std::vector<uint8_t>{};
    if (bytes.empty()) {
        ADD_FAILURE() << "writePngWithChunks: cannot encode " << path;
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        ADD_FAILURE() << "writePngWithChunks: cannot write " << path;
        return false;
    }
    return true;
}

bool writeTrimmedPng(const std::string& path, const Image& stored, int x, int y, int pageWidth,
                     int pageHeight) {
    return writePngWithChunks(path, stored,
                              {offsetChunk(x, y), pageChunk(static_cast<uint32_t>(pageWidth),
                                                            static_cast<uint32_t>(pageHeight))});
}

bool writeTestPng(const std::string& path, int width, int height, Color4B color) {
    // Must precede the casts to unsigned types below, where a negative side would become a huge
    // size.
    if (width <= 0 || height <= 0) {
        ADD_FAILURE() << "writeTestPng: bad size " << width << "x" << height;
        return false;
    }
    std::vector<uint8_t> raw;
    // Each row is one filter byte plus 4 bytes per pixel: 2 x 2 pixels take 2 * (1 + 8) = 18
    // bytes.
    raw.reserve(static_cast<size_t>(height) * (1 + 4 * static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < width; ++x)
            raw.insert(raw.end(), {color.r, color.g, color.b, color.a});
    }
    // The worst-case size; compress then overwrites packedSize with the real one, and the resize
    // below keeps unused tail bytes out of IDAT.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) {
        ADD_FAILURE() << "writeTestPng: compression failed";
        return false;
    }
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});

    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) {
        ADD_FAILURE() << "writeTestPng: cannot write " << path;
        return false;
    }
    return true;
}

TempAssetDir::TempAssetDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vp-assets-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data())) {
        path_ = buffer.data();
    } else {
        ADD_FAILURE() << "cannot create a temporary asset folder";
    }
}

// The error_code overload keeps a failed removal from throwing out of the destructor. An empty
// path means no folder was made.
TempAssetDir::~TempAssetDir() {
    std::error_code ec;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ec);
}

bool TempAssetDir::addPng(const std::string& name, int width, int height, Color4B color) {
    std::filesystem::path file = std::filesystem::path(path_) / name;
    std::error_code ec;
    // The error is not looked at here: without the folder the file cannot be opened, and
    // writeTestPng reports that.
    std::filesystem::create_directories(file.parent_path(), ec);
    return writeTestPng(file.string(), width, height, color);
}

}  // namespace ve::test
