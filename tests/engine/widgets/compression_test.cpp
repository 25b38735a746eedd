// Bounded inflation: gzip and zlib streams, the output cap at its exact edge, streams that end
// early at every length, and corrupt data.
#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/widgets/Compression.h"

namespace ve {
namespace {

// Fills n bytes from a fixed formula, so every run compresses the same data: at i = 20 it gives
// 400 + 2 = 402, stored as 146. The i / 7 term shifts the squares, which modulo 256 would
// otherwise repeat after 128 bytes.
std::vector<uint8_t> sample(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>((i * i + i / 7) & 0xff);
    return v;
}

// compressBound gives the largest size compress can need, so the buffer cannot be too small. n
// goes in as the capacity and comes back as the number of bytes written, and the resize cuts off
// the unused tail.
std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(in.size())));
    uLongf n = static_cast<uLongf>(out.size());
    EXPECT_EQ(compress(out.data(), &n, in.data(), static_cast<uLong>(in.size())), Z_OK);
    out.resize(n);
    return out;
}

TEST(Compression, InflatesGzipAndZlibStreams) {
    for (size_t n : {size_t{0}, size_t{1}, size_t{1000}, size_t{300000}}) {
        std::vector<uint8_t> data = sample(n);
        for (const auto& stream : {gzipCompress(data.data(), data.size()), zlibCompress(data)}) {
            ASSERT_TRUE(looksCompressed(stream.data(), stream.size()));
            auto out = inflateStream(stream.data(), stream.size());
            ASSERT_TRUE(out) << n;
            EXPECT_EQ(*out, data);
        }
    }
}

TEST(Compression, CapAcceptsExactlyTheLimitAndRejectsOneByteMore) {
    std::vector<uint8_t> atCap(1000, 'a'), overCap(1001, 'a');
    auto gzAt = gzipCompress(atCap.data(), atCap.size());
    auto gzOver = gzipCompress(overCap.data(), overCap.size());
    EXPECT_TRUE(inflateStream(gzAt.data(), gzAt.size(), nullptr, 1000));
    std::string error;
    EXPECT_FALSE(inflateStream(gzOver.data(), gzOver.size(), &error, 1000));
    EXPECT_NE(error.find("over 1000 bytes"), std::string::npos) << error;
}

TEST(Compression, DefaultCapStopsABombWithoutInflatingItAll) {
    std::vector<uint8_t> zeros(kMaxInflatedSize + 1, 0);
    auto bomb = gzipCompress(zeros.data(), zeros.size());
    // Deflate shrinks data by at most about 1000 to 1, so these zeros still take roughly 16 KiB.
    // With so small an input, the failure below has to come from the size of the output.
    ASSERT_LT(bomb.size(), 64u * 1024u);
    std::string error;
    EXPECT_FALSE(inflateStream(bomb.data(), bomb.size(), &error));
    EXPECT_NE(error.find("over 16777216 bytes"), std::string::npos) << error;
}

TEST(Compression, EveryTruncationIsRejected) {
    std::vector<uint8_t> data = sample(5000);
    auto gz = gzipCompress(data.data(), data.size());
    // Starting at 0 covers empty input as well. error is a new string in each pass, so a message
    // left by a shorter prefix cannot satisfy the check.
    for (size_t n = 0; n < gz.size(); ++n) {
        std::string error;
        EXPECT_FALSE(inflateStream(gz.data(), n, &error)) << "prefix " << n;
        EXPECT_FALSE(error.empty());
    }
    // Dropping the trailer's last byte is caught as an early end, not a checksum error.
    std::string error;
    EXPECT_FALSE(inflateStream(gz.data(), gz.size() - 1, &error));
    EXPECT_EQ(error, "compressed data ends early");
}

TEST(Compression, CorruptDataAndChecksumsAreRejected) {
    std::vector<uint8_t> data = sample(5000);
    auto gz = gzipCompress(data.data(), data.size());
    auto badCrc = gz;
    // The gzip trailer is eight bytes, the CRC-32 and then the length, so size - 8 to size - 5
    // hold the checksum.
    badCrc[badCrc.size() - 6] ^= 0x01;  // inside the CRC-32 of the trailer
    std::string error;
    EXPECT_FALSE(inflateStream(badCrc.data(), badCrc.size(), &error));
    EXPECT_NE(error.find("corrupt"), std::string::npos) << error;

    auto z = zlibCompress(data);
    z.back() ^= 0x80;  // Adler-32
    EXPECT_FALSE(inflateStream(z.data(), z.size(), &error));
    EXPECT_NE(error.find("corrupt"), std::string::npos) << error;

    // The first two bytes are the gzip magic, but the method byte is 7 where deflate is 8, so a
    // stream can look compressed and still be refused.
    const uint8_t notDeflate[] = {0x1f, 0x8b, 0x07, 0x00, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(inflateStream(notDeflate, sizeof notDeflate, &error));
}

TEST(Compression, BytesAfterTheStreamAreIgnored) {
    std::vector<uint8_t> data = sample(100);
    auto gz = gzipCompress(data.data(), data.size());
    gz.insert(gz.end(), {'x', 'y', 'z'});
    auto out = inflateStream(gz.data(), gz.size());
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, data);
}

TEST(Compression, HeaderSniffing) {
    // A zlib header read as a big-endian number must be a multiple of 31: 0x789c is 30876 = 31 *
    // 996, while 0x789d leaves a remainder of 1.
    const uint8_t gz[] = {0x1f, 0x8b}, zl[] = {0x78, 0x9c}, png[] = {0x89, 'P'},
                  zlBadCheck[] = {0x78, 0x9d};
    EXPECT_TRUE(looksCompressed(gz, 2));
    EXPECT_TRUE(looksCompressed(zl, 2));
    EXPECT_FALSE(looksCompressed(png, 2));
    EXPECT_FALSE(looksCompressed(zlBadCheck, 2));
    EXPECT_FALSE(looksCompressed(gz, 1));
}

}  // namespace
}  // namespace ve
