// The art set's PNGs decoded with libdeflate: chunks walked and checked, the stream inflated
// in one call, the rows unfiltered four bytes at a time.
#include "engine/render/PngFastDecode.h"

#include <cstring>
#include <memory>

#ifdef VE_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace ve {

#ifndef VE_HAVE_LIBDEFLATE

bool hasFastPngDecode() {
    return false;
}

bool decodeRgba8Png(const uint8_t*, size_t, int, int&, int&, std::vector<uint8_t>&,
                    void (*)(uint8_t*, size_t)) {
    return false;
}

#else

namespace {

uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool isType(const uint8_t* type, const char (&name)[5]) {
    return std::memcmp(type, name, 4) == 0;
}

// Ancillary chunks that leave the pixels as they are (the trim's oFFs and vpAg, text, time,
// physical size); any other chunk sends the file to libpng.
bool isHarmless(const uint8_t* type) {
    for (const char* name : {"oFFs", "vpAg", "tEXt", "zTXt", "iTXt", "tIME", "pHYs"}) {
        if (std::memcmp(type, name, 4) == 0)
            return true;
    }
    return false;
}

// Four bytes added byte by byte, without carries between them.
inline uint32_t addBytes(uint32_t x, uint32_t y) {
    return ((x & 0x7f7f7f7fu) + (y & 0x7f7f7f7fu)) ^ ((x ^ y) & 0x80808080u);
}

inline uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc)
        return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes one row's filter in place (4 bytes a pixel); `prev` is the row above, unfiltered, or
// null for the first row. False for an unknown filter.
bool unfilter(uint8_t filter, uint8_t* cur, const uint8_t* prev, size_t stride) {
    switch (filter) {
        case 0:
            return true;
        case 1: {  // Sub
            uint32_t left;
            std::memcpy(&left, cur, 4);
            for (size_t i = 4; i < stride; i += 4) {
                uint32_t x;
                std::memcpy(&x, cur + i, 4);
                left = addBytes(x, left);
                std::memcpy(cur + i, &left, 4);
            }
            return true;
        }
        case 2:  // Up
            if (prev) {
                for (size_t i = 0; i < stride; ++i)
                    cur[i] = static_cast<uint8_t>(cur[i] + prev[i]);
            }
            return true;
        case 3:  // Average
            for (size_t i = 0; i < stride; ++i) {
                const int a = i >= 4 ? cur[i - 4] : 0;
                const int b = prev ? prev[i] : 0;
                cur[i] = static_cast<uint8_t>(cur[i] + ((a + b) >> 1));
            }
            return true;
        case 4:  // Paeth
            for (size_t i = 0; i < stride; ++i) {
                const int a = i >= 4 ? cur[i - 4] : 0;
                const int b = prev ? prev[i] : 0;
                const int c = prev && i >= 4 ? prev[i - 4] : 0;
                cur[i] = static_cast<uint8_t>(cur[i] + paeth(a, b, c));
            }
            return true;
        default:
            return false;
    }
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Per thread, reused from file to file: the decompressor and the inflated rows' storage.
struct Scratch {
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor{
        libdeflate_alloc_decompressor()};
    std::vector<uint8_t> joined;  // the IDAT chunks' data, when there are several
    std::vector<uint8_t> rows;    // filter byte + row, top to bottom
};

Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

}  // namespace

bool hasFastPngDecode() {
    return true;
}

bool decodeRgba8Png(const uint8_t* data, size_t size, int maxSide, int& width, int& height,
                    std::vector<uint8_t>& pixels, void (*finishRow)(uint8_t* row, size_t count)) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data || size < 8 || std::memcmp(data, kSignature, 8) != 0)
        return false;
    Scratch& s = scratch();
    if (!s.decompressor)
        return false;
    // The chunks: IHDR first, one run of IDAT, IEND last; each CRC checked.
    const uint8_t* idat = nullptr;  // the first IDAT's data
    size_t idatBytes = 0;
    int idatChunks = 0;
    bool idatEnded = false, ended = false;
    uint32_t w = 0, h = 0;
    s.joined.clear();
    for (size_t at = 8; !ended;) {
        if (size - at < 12)
            return false;
        const uint32_t length = be32(data + at);
        const uint8_t* type = data + at + 4;
        if (length > 0x7fffffffu || size - at - 12 < length)
            return false;
        const uint8_t* body = type + 4;
        if (libdeflate_crc32(0, type, length + 4) != be32(body + length))
            return false;
        const bool first = at == 8;
        at += 12 + static_cast<size_t>(length);
        if (first != isType(type, "IHDR"))
            return false;
        if (first) {
            w = be32(body), h = be32(body + 4);
            // 8-bit RGBA, deflate, the standard filters, not interlaced.
            if (length != 13 || body[8] != 8 || body[9] != 6 || body[10] != 0 || body[11] != 0 ||
                body[12] != 0 || w == 0 || h == 0 || w > static_cast<uint32_t>(maxSide) ||
                h > static_cast<uint32_t>(maxSide))
                return false;
        } else if (isType(type, "IDAT")) {
            if (idatEnded)
                return false;
            if (idatChunks == 1)
                s.joined.assign(idat, idat + idatBytes);
            if (idatChunks >= 1)
                s.joined.insert(s.joined.end(), body, body + length);
            if (idatChunks == 0)
                idat = body;
            idatBytes += length;
            ++idatChunks;
        } else if (isType(type, "IEND")) {
            ended = true;
        } else if (isHarmless(type) || (isType(type, "sRGB") && length == 1)) {
            // sRGB: the colours are already what the decode gives (sRGB out, no conversion).
            idatEnded = idatChunks > 0;
        } else {
            return false;
        }
    }
    if (idatChunks == 0)
        return false;
    const uint8_t* stream = idatChunks == 1 ? idat : s.joined.data();
    const size_t stride = static_cast<size_t>(w) * 4;
    const size_t expected = (stride + 1) * h;
    s.rows.resize(expected);
    size_t used = 0, produced = 0;
    if (libdeflate_zlib_decompress_ex(s.decompressor.get(), stream, idatBytes, s.rows.data(),
                                      expected, &used, &produced) != LIBDEFLATE_SUCCESS ||
        used != idatBytes || produced != expected)
        return false;
    pixels.resize(stride * h);
    const uint8_t* prev = nullptr;
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* line = s.rows.data() + y * (stride + 1);
        if (!unfilter(line[0], line + 1, prev, stride))
            return false;
        uint8_t* out = pixels.data() + y * stride;
        std::memcpy(out, line + 1, stride);
        if (finishRow)
            finishRow(out, w);
        prev = line + 1;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

#endif

}  // namespace ve
