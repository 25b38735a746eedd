// Strict base64 (RFC 4648 alphabet, with padding): decoding of embedded data and its encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ve {

// Decodes `text`. Whitespace (space, tab, CR, LF, FF, VT) is skipped anywhere. Rejected, with
// the reason in `error` when given: any other character outside the alphabet, a symbol count
// that is not a multiple of four, '=' anywhere but in the last one or two places of the final
// group, anything but whitespace after the padding, and non-zero bits left over in the last
// symbol (so every byte string has exactly one accepted spelling apart from whitespace).
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text,
                                                 std::string* error = nullptr);

// Padded base64 of `size` bytes, on one line.
std::string encodeBase64(const uint8_t* data, size_t size);
inline std::string encodeBase64(const std::vector<uint8_t>& data) {
    return encodeBase64(data.data(), data.size());
}

}  // namespace ve
