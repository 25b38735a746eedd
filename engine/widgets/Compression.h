// zlib and gzip streams: bounded inflation of embedded data, and gzip compression for writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ve {

// Largest output inflate() produces; a stream that would inflate further is rejected, so a
// small hostile file cannot make us allocate without bound.
inline constexpr size_t kMaxInflatedSize = 16u * 1024u * 1024u;

// True when `data` starts with a gzip (1f 8b) or zlib (CMF/FLG with deflate and a valid check)
// header.
bool looksCompressed(const uint8_t* data, size_t size);

// Inflates one gzip or zlib stream (the header decides). Rejected, with the reason in `error`
// when given: a corrupt stream, a checksum mismatch, a stream that ends before its end marker,
// and output over `maxOutput` bytes. Bytes after the end of the stream are ignored.
std::optional<std::vector<uint8_t>> inflateStream(const uint8_t* data, size_t size,
                                                  std::string* error = nullptr,
                                                  size_t maxOutput = kMaxInflatedSize);

// A gzip stream of `size` bytes at the given zlib level (0..9); empty only on allocation failure.
std::vector<uint8_t> gzipCompress(const uint8_t* data, size_t size, int level = 9);

}  // namespace ve
