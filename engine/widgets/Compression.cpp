// Inflation through zlib with an output cap and early-end detection, and gzip compression.
#include "engine/widgets/Compression.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace ve {
namespace {

bool fail(std::string* error, std::string reason) {
    if (error)
        *error = std::move(reason);
    return false;
}

}  // namespace

bool looksCompressed(const uint8_t* data, size_t size) {
    if (size < 2)
        return false;
    if (data[0] == 0x1f && data[1] == 0x8b)
        return true;
    // zlib: compression method 8 (deflate), window at most 32 KiB, header check multiple of 31.
    return (data[0] & 0x0f) == 8 && (data[0] >> 4) <= 7 && ((data[0] << 8) | data[1]) % 31 == 0;
}

std::optional<std::vector<uint8_t>> inflateStream(const uint8_t* data, size_t size,
                                                  std::string* error, size_t maxOutput) {
    z_stream zs{};
    // 15 + 32: the largest window, with gzip or zlib header detected automatically.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {
        fail(error, "cannot start inflate");
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    const uint8_t* next = data;
    size_t left = size;
    int rc = Z_OK;
    std::string reason;
    while (true) {
        if (zs.avail_in == 0 && left > 0) {
            uInt chunk = static_cast<uInt>(std::min<size_t>(left, UINT_MAX));
            zs.next_in = const_cast<Bytef*>(next);
            zs.avail_in = chunk;
            next += chunk;
            left -= chunk;
        }
        if (out.size() == maxOutput + 1) {
            reason = "inflated data over " + std::to_string(maxOutput) + " bytes";
            break;
        }
        // Grow geometrically, but never past one byte over the cap: that byte proves excess.
        size_t used = out.size();
        size_t grow = std::max<size_t>(used, 64 * 1024);
        size_t target = std::min(used + grow, maxOutput + 1);
        out.resize(target);
        zs.next_out = out.data() + used;
        zs.avail_out = static_cast<uInt>(target - used);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(target - zs.avail_out);
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_NEED_DICT) {
            reason = "compressed data needs a preset dictionary";
            break;
        }
        if (rc == Z_DATA_ERROR) {
            reason = std::string("corrupt compressed data: ") + (zs.msg ? zs.msg : "unknown");
            break;
        }
        if (rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
            reason = "inflate failed";
            break;
        }
        // Every call has room for output, so Z_BUF_ERROR means the input is used up; so does Z_OK
        // with output room left over. Either way the stream ended before its end marker.
        if (rc == Z_BUF_ERROR || (zs.avail_in == 0 && left == 0 && zs.avail_out > 0)) {
            reason = "compressed data ends early";
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || out.size() > maxOutput) {
        if (reason.empty())
            reason = "inflated data over " + std::to_string(maxOutput) + " bytes";
        fail(error, reason);
        return std::nullopt;
    }
    out.shrink_to_fit();
    return out;
}

std::vector<uint8_t> gzipCompress(const uint8_t* data, size_t size, int level) {
    z_stream zs{};
    // 15 + 16: the largest window with a gzip header and trailer.
    if (deflateInit2(&zs, std::clamp(level, 0, 9), Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return {};
    std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(size)) + 32);
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return {};
    return out;
}

}  // namespace ve
