// Test data for the particle file parser: a log capture, a small PNG builder and a particle
// file builder that starts from a complete, valid file and lets a test change or drop keys.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace ve::test {

// Every log line written while it lives, as "tag: message".
class LogLines {
public:
    LogLines() {
        Log::setSink([this](LogLevel, const std::string& tag, const std::string& msg) {
            std::lock_guard lock(mutex_);
            lines_.push_back(tag + ": " + msg);
        });
    }
    ~LogLines() { Log::setSink({}); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::vector<std::string> get() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::string joined() const {
        std::string all;
        for (const std::string& l : get())
            all += l + "\n";
        return all;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A valid RGBA8 PNG of w x h pixels in one colour.
inline std::vector<uint8_t> makePng(uint32_t w, uint32_t h, uint32_t rgba = 0xff8040c0) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto be32 = [](std::vector<uint8_t>& v, uint32_t x) {
        for (int s = 24; s >= 0; s -= 8)
            v.push_back(static_cast<uint8_t>(x >> s));
    };
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        be32(png, static_cast<uint32_t>(data.size()));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        png.insert(png.end(), body.begin(), body.end());
        be32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    };
    std::vector<uint8_t> ihdr;
    be32(ihdr, w);
    be32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", ihdr);
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < h; ++y) {
        raw.push_back(0);  // filter: none
        for (uint32_t x = 0; x < w; ++x)
            be32(raw, rgba);
    }
    std::vector<uint8_t> z(compressBound(static_cast<uLong>(raw.size())));
    uLongf zn = static_cast<uLongf>(z.size());
    compress(z.data(), &zn, raw.data(), static_cast<uLong>(raw.size()));
    z.resize(zn);
    chunk("IDAT", z);
    chunk("IEND", {});
    return png;
}

// A particle file as an ordered list of (key, value element); starts complete and valid.
class PlistBuilder {
public:
    PlistBuilder();

    // Replaces the value element of `key` (or appends the key when absent).
    PlistBuilder& set(const std::string& key, const std::string& element);
    PlistBuilder& real(const std::string& key, double v);
    PlistBuilder& string(const std::string& key, const std::string& v) {
        return set(key, "<string>" + v + "</string>");
    }
    PlistBuilder& remove(const std::string& key);
    // Appends a second occurrence of `key`.
    PlistBuilder& duplicate(const std::string& key, const std::string& element);

    std::string xml() const;

    // The PNG embedded in the default file, and its textureImageData text.
    static const std::vector<uint8_t>& embeddedPng();
    static std::string gzipBase64(const std::vector<uint8_t>& bytes);

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace ve::test
