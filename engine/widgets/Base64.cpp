// Base64 decoding (strict, whitespace-tolerant) and encoding.
#include "engine/widgets/Base64.h"

#include <array>

namespace ve {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kWhitespace = -2;
constexpr int8_t kPad = -3;
constexpr int8_t kInvalid = -1;

constexpr std::array<int8_t, 256> makeTable() {
    std::array<int8_t, 256> t{};
    for (auto& v : t)
        v = kInvalid;
    for (int i = 0; i < 64; ++i)
        t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    for (char c : {' ', '\t', '\r', '\n', '\f', '\v'})
        t[static_cast<uint8_t>(c)] = kWhitespace;
    t[static_cast<uint8_t>('=')] = kPad;
    return t;
}
constexpr std::array<int8_t, 256> kTable = makeTable();

bool fail(std::string* error, std::string reason) {
    if (error)
        *error = std::move(reason);
    return false;
}

}  // namespace

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text, std::string* error) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;  // symbols of the current group, 6 bits each
    int inGroup = 0;     // symbols (data or pad) seen in the current group
    int pads = 0;        // '=' seen; once non-zero only '=' and whitespace may follow
    for (size_t i = 0; i < text.size(); ++i) {
        int8_t v = kTable[static_cast<uint8_t>(text[i])];
        if (v == kWhitespace)
            continue;
        if (v == kInvalid) {
            fail(error, "invalid base64 character at offset " + std::to_string(i));
            return std::nullopt;
        }
        if (v == kPad) {
            // Padding may only fill the third and fourth places of a group.
            if (inGroup < 2) {
                fail(error, "misplaced base64 padding at offset " + std::to_string(i));
                return std::nullopt;
            }
            ++pads;
            ++inGroup;
        } else {
            if (pads > 0) {
                fail(error, "base64 data after padding at offset " + std::to_string(i));
                return std::nullopt;
            }
            group = (group << 6) | static_cast<uint32_t>(v);
            ++inGroup;
        }
        if (inGroup == 4) {
            if (pads == 0) {
                out.push_back(static_cast<uint8_t>(group >> 16));
                out.push_back(static_cast<uint8_t>(group >> 8));
                out.push_back(static_cast<uint8_t>(group));
            } else if (pads == 1) {
                // 3 symbols = 18 bits carry 2 bytes; the low 2 bits must be zero.
                if (group & 0x3) {
                    fail(error, "non-zero base64 padding bits");
                    return std::nullopt;
                }
                out.push_back(static_cast<uint8_t>(group >> 10));
                out.push_back(static_cast<uint8_t>(group >> 2));
            } else {
                // 2 symbols = 12 bits carry 1 byte; the low 4 bits must be zero.
                if (group & 0xf) {
                    fail(error, "non-zero base64 padding bits");
                    return std::nullopt;
                }
                out.push_back(static_cast<uint8_t>(group >> 4));
            }
            group = 0;
            inGroup = 0;
            // A padded group closes the stream: a later '=' is misplaced (group position 0)
            // and a later data symbol is caught by `pads > 0` above.
        }
    }
    if (inGroup != 0) {
        fail(error, "base64 length is not a multiple of four");
        return std::nullopt;
    }
    return out;
}

std::string encodeBase64(const uint8_t* data, size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        uint32_t g = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        out.push_back(kAlphabet[(g >> 18) & 63]);
        out.push_back(kAlphabet[(g >> 12) & 63]);
        out.push_back(kAlphabet[(g >> 6) & 63]);
        out.push_back(kAlphabet[g & 63]);
    }
    if (size - i == 1) {
        uint32_t g = uint32_t{data[i]} << 16;
        out.push_back(kAlphabet[(g >> 18) & 63]);
        out.push_back(kAlphabet[(g >> 12) & 63]);
        out += "==";
    } else if (size - i == 2) {
        uint32_t g = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8);
        out.push_back(kAlphabet[(g >> 18) & 63]);
        out.push_back(kAlphabet[(g >> 12) & 63]);
        out.push_back(kAlphabet[(g >> 6) & 63]);
        out.push_back('=');
    }
    return out;
}

}  // namespace ve
