// Strict base64: the accepted spellings, every class of rejected input, and round trips.
#include <gtest/gtest.h>

#include "engine/widgets/Base64.h"

namespace ve {
namespace {

// Built from the range, so zero bytes are kept and do not end the text.
std::string asText(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

TEST(Base64, DecodesPaddedGroupsAndSkipsWhitespace) {
    // The last case uses the two highest digits, 62 and 63: 111110 111111 111110 111111 regroups
    // into the bytes fb ff bf. Expected outputs are C strings, so none may contain a zero byte.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"  TW\r\nFu\tTQ\n==  \n", "ManM"},
        {"+/+/", "\xfb\xff\xbf"},
    };
    for (const Case& c : cases) {
        auto got = decodeBase64(c.in);
        ASSERT_TRUE(got) << c.in;
        EXPECT_EQ(asText(*got), c.out) << c.in;
    }
}

TEST(Base64, RejectsMalformedInputWithAReason) {
    // One leftover byte uses 8 of 12 bits, so the last four must be zero: Q is 010000 and passes,
    // R is 010001 and fails. Two leftover bytes leave two spare bits, which F (000101) sets.
    struct Case {
        const char* in;
        const char* reason;
    } cases[] = {
        {"TW*u", "invalid base64 character at offset 2"},
        {"TWFu-_", "invalid base64 character"},  // the URL-safe alphabet is not accepted
        {"TWF", "not a multiple of four"},
        {"TWFuT", "not a multiple of four"},
        {"T===", "misplaced base64 padding"},
        {"====", "misplaced base64 padding"},
        {"TW=u", "data after padding"},
        {"TQ==TWFu", "data after padding"},
        {"TQ===", "misplaced base64 padding"},
        {"TR==", "non-zero base64 padding bits"},
        {"TWF=", "non-zero base64 padding bits"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeBase64(c.in, &error)) << c.in;
        // Looks for the reason within the message, so a case may give only part of the text.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.in << " -> " << error;
    }
    std::string error;
    // The explicit length keeps the zero byte in the input; a plain C string would end after TW
    // and fail for its length instead.
    EXPECT_FALSE(decodeBase64(std::string_view("TW\0u", 4), &error));
    EXPECT_NE(error.find("invalid base64 character at offset 2"), std::string::npos);
}

TEST(Base64, RoundTripsEveryLengthAndByteValue) {
    std::vector<uint8_t> bytes;
    // Since 7 is odd, the first 256 steps reach every byte value once, and 300 bytes cover them
    // all.
    for (int i = 0; i < 300; ++i)
        bytes.push_back(static_cast<uint8_t>(i * 7 + 3));
    for (size_t n = 0; n <= bytes.size(); ++n) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + n);
        std::string text = encodeBase64(part);
        // Every started group of three bytes takes four characters: n = 4 gives 6 / 3 * 4 = 8.
        // This also rules out line breaks in the output.
        EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
        auto back = decodeBase64(text);
        ASSERT_TRUE(back) << n;
        EXPECT_EQ(*back, part) << n;
    }
}

}  // namespace
}  // namespace ve
